#pragma once
// A road-side trigger that shows a picture once: the first body to enter its trigger
// volume (any body) shows `_Imagem` for `TempoDaImagem` seconds and plays
// `AudioImagem` once; the trigger's colliders go off at once, so it never fires again,
// and its object removes itself when the sound has ended. The object must carry an
// AudioPlayer.
#include <vector>

#include <boost/describe.hpp>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_player.hpp"
#include "engine/core/component.hpp"
#include "engine/physics/collider.hpp"
#include "engine/scene/assets.hpp"
#include "engine/scene/describe.hpp"
#include "engine/ui/image.hpp"

namespace busao {

class Imagem : public motor::Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kBeforeFirstFrame | motor::kBodyEntered;

  float TempoDaImagem = 1.0f;                 ///< seconds the picture stays up
  motor::Asset<motor::AudioClip> AudioImagem;  ///< played once when the trigger fires
  motor::Ref<motor::Image> _Imagem;           ///< the on-screen picture

  void before_first_frame();
  void body_entered(motor::Collider& other);

  bool fired() const { return disparou; }

 private:
  motor::Routine EsperarTempo(float tempo);

  std::vector<motor::Ref<motor::Collider>> Colisores;  ///< active colliders here and below, before the first frame
  motor::Ref<motor::AudioPlayer> emissorSom;          ///< the audio player on this object
  bool disparou = false;  ///< fired already: bodies entering in the same step as the first are let go

 public:
  BOOST_DESCRIBE_CLASS(Imagem, (), (TempoDaImagem, AudioImagem, _Imagem), (), (Colisores, emissorSom, disparou))
  MOTOR_RUN_TIME_STATE(Imagem, Colisores, emissorSom, disparou)
};

}  // namespace busao
