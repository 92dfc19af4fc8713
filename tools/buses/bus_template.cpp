#include "tools/buses/bus_template.hpp"

#include <tuple>
#include <utility>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/audio/audio_player.hpp"
#include "engine/driving/bus_drive.hpp"
#include "engine/driving/steering_wheel.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/physics/wheel.hpp"
#include "engine/render/light.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/model_instance.hpp"
#include "game/cameras/espelho.hpp"
#include "game/rules/freio_de_porta.hpp"
#include "game/vehicle/abrir_baga1.hpp"
#include "game/vehicle/abrir_baga2.hpp"
#include "game/vehicle/abrir_porta_m.hpp"
#include "game/vehicle/abrir_porta_p.hpp"
#include "game/vehicle/ar.hpp"
#include "game/vehicle/controlarcarro.hpp"
#include "game/vehicle/lightluzalta.hpp"
#include "game/vehicle/luzes.hpp"
#include "game/vehicle/radio.hpp"
#include "game/world/balsa_mov.hpp"
#include "game/world/floating_origin.hpp"
#include "game/world/recuperacao.hpp"
#include "tools/buses/body_layout.hpp"
#include "tools/buses/bus_models.hpp"
#include "tools/buses/camera_rig.hpp"

namespace buses {

namespace fleet = busao::fleet;
using motor::Color;
using tools::component;
using tools::SceneJson;
using tools::SceneObjectJson;

namespace {

constexpr float kDippedBeamDegrees = 5.0f;  // the headlights' pitch below level
constexpr float kHighBeamDegrees = 1.5f;    // the high beam's

/// The glow round a lit lamp seen from outside: a camera-facing square of `material`
/// (shaders/halo.frag), `size` metres across, seen from the lamp's front or back.
struct Glow {
  std::string material;
  float size = 0.6f;
  bool rear = false;  // the lamp looks along -z
};

/// The template of one bus, built from its figures and its body layout.
class TemplateWriter {
 public:
  TemplateWriter(const motor::Catalog& catalog, const fleet::Bus& bus, const std::string& file)
      : catalog_(catalog), f_(bus), b_(bus.body), l_(layout_of(bus)), models_("models/" + file + "/") {}

  SceneJson write();

 private:
  SceneJson model_object(const std::string& id, const std::string& name, const std::string& model,
                         std::optional<glm::vec3> position = {}, std::vector<motor::NodeLayer> layers = {}) const;
  SceneJson glass_object(const std::string& id, const std::string& name, const std::string& model) const;
  SceneJson lamp(const std::string& id, const std::string& name, glm::vec3 at, glm::vec3 size,
                 const std::string& material, std::optional<SceneJson> light,
                 std::optional<glm::vec3> rotation = {}, std::optional<Glow> glow = {}) const;
  SceneJson spot(float range, float angle, float intensity, Color c, bool per_pixel = false) const;
  SceneJson point(float range, float intensity, Color c) const;
  /// An audio player of `clip`, for the caller to set the rest.
  tools::FieldsJson<motor::AudioPlayer> audio(const std::string& clip) const;
  SceneJson moving_part(const std::string& id, const std::string& name, const std::string& parameter, glm::vec3 hinge,
                        const std::string& model, int axis, float open_angle, float seconds,
                        const std::string& glass_model = "") const;
  template <class Part>
  SceneJson part_controller(const std::string& id) const;

  const motor::Catalog& catalog_;
  const fleet::Bus& f_;
  const fleet::Body& b_;
  const BodyLayout l_;
  const std::string models_;
};

SceneJson TemplateWriter::model_object(const std::string& id, const std::string& name, const std::string& model,
                                       std::optional<glm::vec3> position, std::vector<motor::NodeLayer> layers) const {
  auto instance = component<motor::ModelInstance>(catalog_).asset(&motor::ModelInstance::model, model);
  if (!layers.empty()) instance.set(&motor::ModelInstance::layers, layers);
  return SceneObjectJson{.id = id, .name = name, .position = position, .components = {instance}};
}

/// Glass drawn see-through: the first mesh of `model` with the glass material, both
/// faces, so that it shows from inside as well as from outside.
SceneJson TemplateWriter::glass_object(const std::string& id, const std::string& name, const std::string& model) const {
  return SceneObjectJson{
      .id = id,
      .name = name,
      .components = {component<motor::MeshHolder>(catalog_).asset(&motor::MeshHolder::mesh, model),
                     component<motor::MeshRenderer>(catalog_)
                         .set(&motor::MeshRenderer::cast_shadows, false)
                         .assets(&motor::MeshRenderer::materials, {"materials/vidro_onibus.json"})}};
}

/// A lamp object: the glowing lens and, while it is on, its light, aimed by `rotation`
/// (the lens keeps facing straight out).
SceneJson TemplateWriter::lamp(const std::string& id, const std::string& name, glm::vec3 at, glm::vec3 size,
                               const std::string& material, std::optional<SceneJson> light,
                               std::optional<glm::vec3> rotation, std::optional<Glow> glow) const {
  SceneObjectJson lens{.id = id + "_lente",
                       .name = "Lente",
                       .scale = size,
                       .components = {component<motor::MeshHolder>(catalog_).asset(&motor::MeshHolder::mesh,
                                                                                   "models/lamp.gltf"),
                                      component<motor::MeshRenderer>(catalog_)
                                          .set(&motor::MeshRenderer::cast_shadows, false)
                                          .assets(&motor::MeshRenderer::materials, {material})}};
  SceneObjectJson o{.id = id, .name = name, .position = at, .children = {lens}};
  if (light && rotation) {
    o.children.push_back(SceneObjectJson{.id = id + "_facho", .name = "Facho", .rotation = rotation, .components = {*light}});
  } else if (light) {
    o.components.push_back(*light);
  }
  if (glow)
    o.children.push_back(SceneObjectJson{
        .id = id + "_brilho",
        .name = "Brilho",
        .rotation = glow->rear ? std::optional<glm::vec3>(glm::vec3(0, 180, 0)) : std::nullopt,
        .scale = glm::vec3(glow->size),
        .components = {component<motor::MeshHolder>(catalog_).asset(&motor::MeshHolder::mesh, "models/halo.gltf"),
                       component<motor::MeshRenderer>(catalog_)
                           .set(&motor::MeshRenderer::cast_shadows, false)
                           .assets(&motor::MeshRenderer::materials, {glow->material})}});
  return o;
}

SceneJson TemplateWriter::spot(float range, float angle, float intensity, Color c, bool per_pixel) const {
  auto light = component<motor::Light>(catalog_);
  if (per_pixel) light.set(&motor::Light::render_mode, motor::LightRenderMode::ForcePixel);
  return light
      .set(&motor::Light::kind, motor::LightKind::Spot)
      .set(&motor::Light::color, {c.r, c.g, c.b, 1})
      .set(&motor::Light::intensity, intensity)
      .set(&motor::Light::range, range)
      .set(&motor::Light::spot_angle, angle)
      .set(&motor::Light::shadows, false);
}

SceneJson TemplateWriter::point(float range, float intensity, Color c) const {
  return component<motor::Light>(catalog_)
      .set(&motor::Light::kind, motor::LightKind::Point)
      .set(&motor::Light::color, {c.r, c.g, c.b, 1})
      .set(&motor::Light::intensity, intensity)
      .set(&motor::Light::range, range)
      .set(&motor::Light::shadows, false);
}

tools::FieldsJson<motor::AudioPlayer> TemplateWriter::audio(const std::string& clip) const {
  return component<motor::AudioPlayer>(catalog_).asset(&motor::AudioPlayer::clip, clip);
}

/// A group of lamps switched as one object, inactive until a switch turns it on.
SceneJson lamp_group(const std::string& id, const std::string& name, std::vector<SceneJson> lamps,
                     std::vector<SceneJson> components = {}, std::optional<glm::vec3> position = {}) {
  return SceneObjectJson{.id = id,
                         .name = name,
                         .active = false,
                         .position = position,
                         .components = std::move(components),
                         .children = std::move(lamps)};
}

/// A moving part: its hinge object swings by its own animation controller about
/// `axis` (1 y, 2 z) by `open_angle` degrees in `seconds` while the bool `parameter`
/// (the one the part's component sets) is true, with its sound.
SceneJson TemplateWriter::moving_part(const std::string& id, const std::string& name, const std::string& parameter,
                                      glm::vec3 hinge, const std::string& model, int axis, float open_angle,
                                      float seconds, const std::string& glass_model) const {
  auto clip = [&](const char* clip_name, float from, float to, float length) {
    motor::Vec3 a(0), b(0);
    a[axis] = from;
    b[axis] = to;
    motor::AnimationClip c;
    c.name = clip_name;
    c.length = length;
    c.loop = false;
    c.tracks = {motor::ClipTrack{"", motor::TrackProperty::rotation, {{0, a}, {length, b}}}};
    return c;
  };
  auto when = [&](bool value) { return std::vector<motor::AnimCondition>{{parameter, value}}; };
  const std::vector<motor::AnimState> states = {{"Fechada", clip("Fechada", 0, 0, 0)},
                                                {"Abrindo", clip("Abrindo", 0, open_angle, seconds)},
                                                {"Fechando", clip("Fechando", open_angle, 0, seconds)}};
  const std::vector<motor::AnimTransition> transitions = {
      {"Fechada", "Abrindo", when(true)}, {"Fechando", "Abrindo", when(true)}, {"Abrindo", "Fechando", when(false)}};
  SceneJson animator = component<motor::Animator>(catalog_)
                           .set(&motor::Animator::parameters, {{parameter, false}})
                           .set(&motor::Animator::states, states)
                           .set(&motor::Animator::transitions, transitions)
                           .set(&motor::Animator::default_state, "Fechada");
  SceneJson sound = audio("sounds/door_air.wav")
                        .set(&motor::AudioPlayer::volume, 0.8f)
                        .set(&motor::AudioPlayer::max_distance, 60);
  SceneObjectJson o{.id = id,
                    .name = name,
                    .position = hinge,
                    .components = {animator, sound},
                    .children = {model_object(id + "_modelo", "Modelo", model)}};
  if (!glass_model.empty()) o.children.push_back(glass_object(id + "_vidro", "Vidro", glass_model));
  return o;
}

/// The root's controller of a moving part: the hinge's animator and sound.
template <class Part>
SceneJson TemplateWriter::part_controller(const std::string& id) const {
  return component<Part>(catalog_)
      .component_ref(&Part::_animator, id)
      .component_ref(&Part::_audioSource, id);
}

SceneJson TemplateWriter::write() {
  const float g = l_.g, hw = l_.hw, zf = l_.zf, zr = l_.zr, bottom = l_.bottom, top = l_.top;
  const std::string root_id = "onibus";

  // The physics wheels, axle by axle, left before right, where the fleet's table puts
  // them; their springs, dampers, caps and grip are the table's too.
  const char* const axle_ids[] = {"d", "t", "a"};  // dianteiro, traseiro, de apoio (the tag axle)
  const char* const axle_names[] = {"Dianteira", "Traseira", "Apoio"};
  std::vector<std::string> wheels, wheel_models, steered, driven, other;
  std::vector<SceneJson> children;
  // The body model's interior (the seats, the dashboard, the steering wheel) on the
  // cab's layer, which the mirror cameras and the minimap leave out.
  children.push_back(model_object("carroceria", "Carroceria", models_ + "carroceria.gltf", std::nullopt,
                                  {motor::NodeLayer{"Interior", busao::Espelho::kCamadaDaCabine}}));
  children.push_back(glass_object("vidros", "Vidros", models_ + "vidros.gltf"));
  for (int a = 0; a < f_.axle_count; ++a) {
    const fleet::Axle& axle = f_.axles[static_cast<std::size_t>(a)];
    motor::Wheel figures;
    fleet::set_wheel(figures, f_, a);
    for (const auto& [side, side_id, side_name] :
         {std::tuple{-1.0f, "e", "Esquerda"}, std::tuple{1.0f, "d", "Direita"}}) {
      const std::string id = std::string("roda_") + axle_ids[a] + side_id;
      const std::string name = std::string("Roda") + axle_names[a] + side_name;
      const float x = side * axle.track / 2;
      using W = motor::Wheel;
      SceneJson wheel = component<W>(catalog_).copy(figures, &W::radius, &W::suspension_rest_length,
                                                    &W::max_suspension_travel, &W::suspension_stiffness,
                                                    &W::suspension_damping, &W::max_suspension_force, &W::friction,
                                                    &W::roll_influence);
      children.push_back(
          SceneObjectJson{.id = id, .name = name, .position = glm::vec3(x, f_.mount_y(), axle.z), .components = {wheel}});
      const std::string model_id = id + "_modelo";
      const char* model = has_twin_wheels(f_, a) ? "roda_dupla.gltf" : "roda.gltf";
      children.push_back(model_object(model_id, "Modelo" + name, models_ + model,
                                      glm::vec3(x, g + f_.wheel_radius, axle.z)));
      wheels.push_back(id);
      wheel_models.push_back(model_id);
      (axle.steered ? steered : axle.driven ? driven : other).push_back(id);
    }
  }
  // Doors swing out about their front edges, compartments up about their top edges.
  const float hinge_x = hw + 0.005f;
  children.push_back(moving_part("porta_frente", "PortaFrente", "AbrirPortaM", {hinge_x, l_.door_bottom, l_.front_door_z},
                                                     models_ + "porta_frente.gltf", 1, -100, 0.9f,
                                                     models_ + "porta_frente_vidro.gltf"));
  children.push_back(moving_part("porta_meio", "PortaMeio", "AbrirPortaP", {hinge_x, l_.door_bottom, l_.mid_door_z},
                                                     models_ + "porta_meio.gltf", 1, -100, 0.9f,
                                                     models_ + "porta_meio_vidro.gltf"));
  const float hatch_top = bottom + 0.05f + b_.baga_height;
  children.push_back(moving_part("bagageiro_1", "Bagageiro1", "AbrirBaga1", {hinge_x, hatch_top, z_at(f_, b_.baga1_z)},
                                                    models_ + "bagageiro_1.gltf", 2, 75, 1.2f));
  children.push_back(moving_part("bagageiro_2", "Bagageiro2", "AbrirBaga2", {hinge_x, hatch_top, z_at(f_, b_.baga2_z)},
                                                    models_ + "bagageiro_2.gltf", 2, 75, 1.2f));

  // Lamps. Front lamps look along +z, rear ones along -z.
  const Color white{1.0f, 0.96f, 0.86f}, blue_white{0.9f, 0.95f, 1.0f}, red{1.0f, 0.08f, 0.05f},
      amber{1.0f, 0.55f, 0.05f}, warm{1.0f, 0.88f, 0.7f};
  const float lamp_y = bottom + 0.55f;
  const glm::vec3 head{0.34f, 0.16f, 0.04f}, tail{0.16f, 0.3f, 0.04f}, small{0.14f, 0.1f, 0.04f};
  auto pair = [&](const std::string& id, float x, float y, float z, glm::vec3 size, const std::string& material,
                  std::optional<SceneJson> light, std::optional<glm::vec3> aim = {},
                  std::optional<Glow> glow = {}) {
    return std::vector<SceneJson>{lamp(id + "_e", "Esquerda", {-x, y, z}, size, material, light, aim, glow),
                                  lamp(id + "_d", "Direita", {x, y, z}, size, material, light, aim, glow)};
  };
  const Glow white_glow{"materials/halo_white.json", 0.9f}, red_glow{"materials/halo_red.json", 0.6f, true};
  auto amber_glow = [](bool rear) { return Glow{"materials/halo_amber.json", 0.5f, rear}; };
  // The beams are aimed a little down so that they light the road ahead (the dipped
  // beam meets it some 10 m out, the high beam much further); a beam grazing the road
  // lights it faintly for its strength, so they are strong. The main beams are lit per
  // pixel before any other lamp: a road is a few large triangles, which a light of the
  // vertices would miss.
  children.push_back(lamp_group("farois", "Farois",
                                pair("farol", hw - 0.35f, lamp_y, zf + 0.03f, head, "materials/lamp_headlight.json",
                                     spot(45, 50, 7.0f, white, true), glm::vec3(kDippedBeamDegrees, 0, 0), white_glow)));
  children.push_back(lamp_group("farol_alto", "FarolAlto",
                                pair("alto", hw - 0.75f, lamp_y, zf + 0.03f, head, "materials/lamp_high_beam.json",
                                     spot(90, 28, 9.0f, blue_white, true), glm::vec3(kHighBeamDegrees, 0, 0), white_glow)));
  children.push_back(lamp_group("farol_auxiliar", "FarolAuxiliar",
                                pair("auxiliar", hw - 0.45f, bottom + 0.15f, zf + 0.1f, small,
                                     "materials/lamp_high_beam.json", spot(60, 40, 4.0f, blue_white),
                                     glm::vec3(kDippedBeamDegrees, 0, 0), Glow{"materials/halo_white.json", 0.5f})));
  children.push_back(lamp_group(
      "luz_freio", "LuzFreio",
      pair("freio", hw - 0.2f, lamp_y + 0.3f, zr - 0.03f, tail, "materials/lamp_brake.json", point(4, 1.5f, red), {},
           red_glow),
      {audio("sounds/brake_hiss.wav")
           .set(&motor::AudioPlayer::volume, 0.4f)
           .set(&motor::AudioPlayer::play_on_enable, false)}));
  // A turn signal clicks each time its lamps light: the player starts when the group is
  // switched on. The relay is behind the dashboard: loud in the cab, faint outside.
  const glm::vec3 relay{-hw + 0.6f, l_.floor + 1.0f, zf - 0.6f};
  auto signal = [&](const std::string& id, const std::string& name, float x) {
    return lamp_group(id, name,
                      {lamp(id + "_f", "Frente", glm::vec3(x, lamp_y + 0.2f, zf + 0.03f) - relay, small,
                            "materials/lamp_turn.json", point(3, 1.2f, amber), {}, amber_glow(false)),
                       lamp(id + "_t", "Tras", glm::vec3(x, lamp_y + 0.7f, zr - 0.03f) - relay, small,
                            "materials/lamp_turn.json", point(3, 1.2f, amber), {}, amber_glow(true))},
                      {audio("sounds/turn_signal_click.wav")
                           .set(&motor::AudioPlayer::volume, 0.6f)
                           .set(&motor::AudioPlayer::min_distance, 1.5f)
                           .set(&motor::AudioPlayer::max_distance, 40)
                           .set(&motor::AudioPlayer::play_on_enable, true)},
                      relay);
  };
  children.push_back(signal("pisca_esq", "PiscaEsquerda", -(hw - 0.15f)));
  children.push_back(signal("pisca_dir", "PiscaDireita", hw - 0.15f));
  const float ceiling = top - 0.45f;
  std::vector<SceneJson> cabin;
  for (float z = zf - 1.5f; z > zr + 1.0f; z -= 3.0f)
    cabin.push_back(lamp("cabine_" + std::to_string(cabin.size()), "Luminaria", {0, ceiling, z}, {0.5f, 0.05f, 1.2f},
                         "materials/lamp_cabin.json", point(5, 1.0f, warm)));
  children.push_back(lamp_group("luz_cabine", "LuzCabine", cabin));
  children.push_back(lamp_group("luz_cabine_2", "LuzCabineMotorista",
                                {lamp("cabine_motorista", "Luminaria", {-hw + 0.6f, ceiling, zf - 1.3f},
                                      {0.3f, 0.05f, 0.3f}, "materials/lamp_cabin.json", point(2.5f, 0.8f, warm))}));
  // What the auxiliary switches work: the destination sign, the radio's display, the
  // aisle strip, the air conditioning's lamp and the roof's marker lamps.
  children.push_back(lamp_group("letreiro", "Letreiro",
                                {lamp("letreiro_painel", "Painel", {0, top - 0.2f, zf + 0.01f},
                                      {f_.width * 0.7f, 0.22f, 0.03f}, "materials/lamp_sign.json", {})}));
  children.push_back(lamp_group("radio_painel", "RadioPainel",
                                {lamp("radio_display", "Display", {-hw + 0.9f, l_.floor + 0.8f, zf - 0.51f},
                                      {0.18f, 0.05f, 0.02f}, "materials/lamp_sign.json", {})}));
  children.push_back(lamp_group("luzes_corredor", "LuzesCorredor",
                                {lamp("corredor", "Faixa", {0, l_.floor + 0.02f, (zf + zr) / 2},
                                      {0.05f, 0.02f, f_.length - 3}, "materials/lamp_cabin.json", point(4, 0.5f, warm))}));
  children.push_back(lamp_group("ar_condicionado", "ArCondicionado",
                                {lamp("ar_lampada", "Lampada", {-hw + 1.1f, l_.floor + 0.8f, zf - 0.51f},
                                      {0.05f, 0.05f, 0.02f}, "materials/lamp_cabin.json", {})}));
  children.push_back(lamp_group("luzes_teto", "LuzesTeto",
                                pair("teto", hw - 0.1f, top + 0.03f, zf - 0.1f, small, "materials/lamp_turn.json", {})));

  // Engine note and horn for the driving component.
  children.push_back(SceneObjectJson{.id = "som_motor",
                                     .name = "SomMotor",
                                     .position = glm::vec3(0, 0, zf - 1.0f),
                                     .components = {audio("sounds/diesel_engine_loop.wav")
                                                        .set(&motor::AudioPlayer::loop, true)
                                                        .set(&motor::AudioPlayer::play_on_enable, true)
                                                        .set(&motor::AudioPlayer::volume, 0.7f)}});
  // The driving's own sounds: the brakes' air, the tyres, the wind and knocks; the drive
  // starts and stops the loops and sets their volume.
  auto sound_at = [&](const std::string& id, const std::string& name, glm::vec3 at, const std::string& clip,
                      float volume, bool loop) {
    return SceneObjectJson{.id = id,
                           .name = name,
                           .position = at,
                           .components = {audio(clip).set(&motor::AudioPlayer::loop, loop)
                                              .set(&motor::AudioPlayer::volume, volume)
                                              .set(&motor::AudioPlayer::max_distance, 80)}};
  };
  const float axle_line = f_.axles[1].z;
  children.push_back(sound_at("som_freio", "SomFreio", {0, bottom, axle_line}, "sounds/brake_hiss.wav", 0.7f, false));
  children.push_back(sound_at("som_pneus", "SomPneus", {0, bottom, axle_line}, "sounds/tyre_roll.wav", 0, true));
  children.push_back(
      sound_at("som_derrapagem", "SomDerrapagem", {0, bottom, axle_line}, "sounds/tyre_squeal.wav", 0, true));
  children.push_back(sound_at("som_vento", "SomVento", {0, top, zf - 1.0f}, "sounds/wind.wav", 0, true));
  children.push_back(sound_at("som_batida", "SomBatida", {0, l_.floor + 0.5f, (zf + zr) / 2}, "sounds/impact.wav", 1, false));
  children.push_back(sound_at("sinal_porta", "SinalPorta", {hw - 0.3f, top - 0.4f, l_.front_door_z}, "sounds/chime.wav",
                              0.5f, false));
  children.push_back(SceneObjectJson{.id = "buzina",
                                     .name = "Buzina",
                                     .position = glm::vec3(0, 0, zf),
                                     .components = {audio("sounds/horn.wav")
                                                        .set(&motor::AudioPlayer::loop, true)}});

  // The cameras, mirrors and minimap.
  children.push_back(camera_rig(catalog_, {hw, l_.floor, top, zf, zr, l_.windscreen_top}, root_id));

  std::vector<SceneJson> components;
  // The body is laden: the fleet's figures (the springs' sag, the ride height) are
  // set at gross weight, and so is what the driving benchmark holds the bus to.
  components.push_back(component<motor::RigidBody>(catalog_)
                           .set(&motor::RigidBody::mass, f_.gross_mass_kg)
                           .set(&motor::RigidBody::angular_damping, 0.1f)
                           .set(&motor::RigidBody::continuous_collision, true));
  components.push_back(component<motor::BoxCollider>(catalog_)
                           .set(&motor::BoxCollider::size, {f_.width, top - bottom, f_.length})
                           .set(&motor::BoxCollider::center, {0, (top + bottom) / 2, (zf + zr) / 2}));
  components.push_back(component<busao::controlarcarro>(catalog_)
                           .ref(&busao::controlarcarro::rigidbody, root_id)
                           .set(&busao::controlarcarro::pesoCarro, f_.gross_mass_kg)
                           .set(&busao::controlarcarro::tracao, busao::controlarcarro::Tracao::Trazeira)
                           .refs(&busao::controlarcarro::wc_rodas, wheels)
                           .refs(&busao::controlarcarro::rodas, wheel_models));
  components.push_back(component<busao::Luzes>(catalog_)
                           .ref(&busao::Luzes::LuzPiscaEsq, "pisca_esq")
                           .ref(&busao::Luzes::LuzPiscaDir, "pisca_dir")
                           .ref(&busao::Luzes::LuzFreio, "luz_freio")
                           .ref(&busao::Luzes::LuzesNormais, "farois")
                           .ref(&busao::Luzes::Luzalta, "farol_alto")
                           .ref(&busao::Luzes::Luzcabine, "luz_cabine")
                           .ref(&busao::Luzes::Luzcabine2, "luz_cabine_2"));
  components.push_back(component<busao::LIGHTLUZALTA>(catalog_).ref(&busao::LIGHTLUZALTA::LuzesNormais, "farol_auxiliar"));
  components.push_back(component<busao::radio>(catalog_)
                           .ref(&busao::radio::LuzesNormais, "letreiro")
                           .ref(&busao::radio::Luzalta, "radio_painel")
                           .ref(&busao::radio::Luzcabine, "luzes_corredor"));
  components.push_back(component<busao::AR>(catalog_)
                           .ref(&busao::AR::LuzesNormais, "ar_condicionado")
                           .ref(&busao::AR::Luzalta, "luzes_teto"));
  // The doors stay shut above walking pace (the drive's door brake holds the bus while one is open).
  components.push_back(component<busao::FreioDePorta>(catalog_)
                           .set(&busao::FreioDePorta::ligado, true)
                           .ref(&busao::FreioDePorta::corpo, root_id)
                           .ref(&busao::FreioDePorta::porta_frente, root_id)
                           .ref(&busao::FreioDePorta::porta_meio, root_id)
                           .component_ref(&busao::FreioDePorta::sinal_de_fechamento, "sinal_porta"));
  components.push_back(part_controller<busao::AbrirPortaM>("porta_frente"));
  components.push_back(part_controller<busao::AbrirPortaP>("porta_meio"));
  components.push_back(part_controller<busao::AbrirBaga1>("bagageiro_1"));
  components.push_back(part_controller<busao::AbrirBaga2>("bagageiro_2"));
  // The driving physics: engine, gearbox, brakes and steering on the wheels above.
  using D = motor::BusDrive;
  D figures;
  fleet::set_drive(figures, f_);
  auto drive = component<D>(catalog_)
                   .copy(figures, &D::engine, &D::gearbox, &D::brakes, &D::steering, &D::anti_roll, &D::resistance, &D::limiter,
                         &D::door_brake)
                   .refs(&D::steered_wheels, steered)
                   .refs(&D::driven_wheels, driven);
  if (!other.empty()) drive.refs(&D::other_wheels, other);
  drive.refs(&D::doors, {"porta_frente", "porta_meio"});
  drive.component_ref(&D::engine_sound, "som_motor").component_ref(&D::horn_sound, "buzina");
  drive.component_ref(&D::brake_release_sound, "som_freio")
      .component_ref(&D::tyre_sound, "som_pneus")
      .component_ref(&D::squeal_sound, "som_derrapagem")
      .component_ref(&D::wind_sound, "som_vento")
      .component_ref(&D::impact_sound, "som_batida");
  components.push_back(drive);
  // The cab's steering wheel (the body model's `Volante`) turns with the steered axle.
  components.push_back(component<motor::SteeringWheel>(catalog_));
  // The world keeps its origin under the bus, a bus that has fallen through the ground or
  // lies on its side goes back on the road, and a ferry carries the bus with its origin
  // at the deck's height plus the bus's own ride height (game/world).
  components.push_back(component<busao::FloatingOrigin>(catalog_));
  components.push_back(component<busao::Recuperacao>(catalog_));
  components.push_back(component<busao::BalsaMov>(catalog_).set(&busao::BalsaMov::altura, f_.cg_height));

  return SceneObjectJson{.id = root_id,
                         .name = "Onibus",
                         .tag = "Player",
                         .layer = 2,
                         .components = components,
                         .children = children};
}

}  // namespace

SceneJson bus_template(const motor::Catalog& catalog, const fleet::Bus& bus, const std::string& file) {
  return TemplateWriter(catalog, bus, file).write();
}

}  // namespace buses
