#pragma once
// The sky of a map scene. DiaENoite sits on the sun (the scene's directional light)
// and turns it about its own x axis, one full turn a day and a night. The sun's pitch
// is the clock: from it come the targets of the sun's intensity, the flat ambient
// colour and intensity and the reflection intensity, which the current values chase
// at `VelocidadeInteracao` per second. Below `HoraLuzesNoite` of ambient intensity
// the night lights and the building windows come on and the daytime objects go off.
//
// On creation it also builds the cloud sphere "EsferaNuvens": a sphere twenty times
// wider than high that follows `Jogador`, drawn with `ShaderDoObjeto`, which reads
// the cloud values pushed each frame as global shader values ("_velocidade" ...).
//
// The scene must give a Light on this object and a main camera; only `Jogador` may
// be left out (the clouds then stay at the origin).
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/render/light.hpp"
#include "engine/render/shader.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/assets.hpp"
#include "engine/scene/describe.hpp"

namespace busao {

/// The day's settings. Ranges are what the scene is meant to use; nothing clamps them.
struct ConfigsDia {
  float DuracaoDiaMin = 60;              ///< minutes for a full turn (day and night); 0 or less stops the sun
  float IntensidadeLuzDia = 1;           ///< scale of the sun's intensity by day, 0..8
  float IntensidadeLuzAmbienteDia = 1;   ///< scale of the ambient intensity by day, 0..8
  float VelocidadeInteracao = 1;         ///< smoothing rate per second toward the targets, 0.1..100
  float HoraLuzesNoite = 0.4f;           ///< ambient intensity below which the night lights are on, 0.2..1
  float ReflexosLuzDia = 1;              ///< scale of the reflection intensity by day, 0..8
};
BOOST_DESCRIBE_STRUCT(ConfigsDia, (),
                      (DuracaoDiaMin, IntensidadeLuzDia, IntensidadeLuzAmbienteDia, VelocidadeInteracao,
                       HoraLuzesNoite, ReflexosLuzDia))

/// The clouds' settings and the cloud sphere.
struct ClasseNuvens {
  float Velocidade = 5;            ///< drift speed: "_velocidade" is game time times this, 1..50
  float Altura = 17;               ///< "_altura", 2..50
  float Quantidade = 0.2f;         ///< cloud cover, "_quantidade", 0.1..1
  float Claridade = 9;             ///< brightness, "_claridade", 0..10
  float TamanhoDaNuvem = 1.4f;     ///< cloud size; "_tamanhoNuvem" is its reciprocal, 0.4..5
  float Intensidade = 30;          ///< "_intensidade", 0..50
  float OpacidadeHorizonte = 50;   ///< opacity toward the horizon, "_opacidadeHorizonte", 10..100
  motor::Asset<motor::Shader> ShaderDoObjeto;   ///< shader of the sphere's material
  motor::Asset<motor::Texture> TexturaShader;   ///< main texture of the sphere's material
  motor::Ref<motor::SceneObject> bola;          ///< the sphere, made on creation
  int escalaDaEsfera = 2000;       ///< sphere size (units, the sphere primitive is 1 across) and far clip / 51, 500..5000
};
BOOST_DESCRIBE_STRUCT(ClasseNuvens, (),
                      (Velocidade, Altura, Quantidade, Claridade, TamanhoDaNuvem, Intensidade, OpacidadeHorizonte,
                       ShaderDoObjeto, TexturaShader, bola, escalaDaEsfera))

class DiaENoite : public motor::Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kOnCreation | motor::kBeforeFirstFrame | motor::kEachFrame;

  ClasseNuvens Nuvens;
  ConfigsDia ConfigsDoDia;
  std::vector<motor::Ref<motor::Light>> LuzesNoite;        ///< on at night, off by day
  motor::Ref<motor::SceneObject> Jogador;                   ///< what the cloud sphere follows
  std::vector<motor::Ref<motor::SceneObject>> luzdospredios;     ///< building windows: active at night
  std::vector<motor::Ref<motor::SceneObject>> objetosdesligados;  ///< active by day, inactive at night

  void on_creation();
  void before_first_frame();
  void each_frame();

  /// Night lights and windows on (true) or off, daytime objects the other way.
  void AtivarLuzes(bool condic);

  motor::Light* sun() const { return componenteLuz.get(); }
  bool night_lights_on() const { return ativou1x; }
  float color_factor() const { return intensidadeCor; }

 private:
  void push_cloud_values();

  motor::Ref<motor::Light> componenteLuz;  ///< the light on this object
  bool ativou1x = false;                    ///< night lights switched on and not off since
  float intensidadeCor = 0;                 ///< smoothed factor from the sun's colour to the ambient colour

 public:
  BOOST_DESCRIBE_CLASS(DiaENoite, (), (Nuvens, ConfigsDoDia, LuzesNoite, Jogador, luzdospredios, objetosdesligados),
                       (), (componenteLuz, ativou1x, intensidadeCor))
  MOTOR_RUN_TIME_STATE(DiaENoite, componenteLuz, ativou1x, intensidadeCor)
};

}  // namespace busao
