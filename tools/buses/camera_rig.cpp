#include "tools/buses/camera_rig.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "engine/render/camera.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/ui_rect.hpp"
#include "game/cameras/cameras.hpp"
#include "game/cameras/espelho.hpp"
#include "game/cameras/minimapcamera.hpp"
#include "game/cameras/posto_de_camera.hpp"

namespace buses {

using tools::component;
using tools::SceneJson;
using tools::SceneObjectJson;

namespace {

/// Positions and angles to the millimetre and the thousandth of a degree.
glm::vec3 v3(float x, float y, float z) {
  auto r = [](float v) { return std::round(v * 1000.0f) / 1000.0f; };
  return {r(x), r(y), r(z)};
}

class RigWriter {
 public:
  RigWriter(const motor::Catalog& catalog, const RigBody& body) : catalog_(catalog), b_(body) {}

  SceneJson camera(const std::string& id, const std::string& name, glm::vec3 position, glm::vec3 rotation,
                   std::optional<SceneJson> extra = {}, float field_of_view = 60) const {
    SceneObjectJson o{.id = id,
                      .name = name,
                      .position = position,
                      .rotation = rotation,
                      .components = {component<motor::Camera>(catalog_)
                                         .set(&motor::Camera::field_of_view, field_of_view)
                                         .set(&motor::Camera::near_clip, 0.1f)
                                         .set(&motor::Camera::far_clip, 1500)
                                         .set(&motor::Camera::is_main, true)}};
    if (extra) o.components.push_back(*extra);
    return o;
  }

  /// A mirror at `at`: a housing turned so that its −z faces the driver's eyes,
  /// holding the glass, and beside it a camera looking along `look` (Euler degrees in
  /// the bus's axes).
  SceneJson mirror(const std::string& id, const std::string& name, glm::vec3 at, glm::vec3 eye, float width,
                   float height, glm::vec3 look, float depth, int frame_offset) const {
    const glm::vec3 d = eye - at;
    const float yaw = std::atan2(-d.x, -d.z) * 180.0f / std::numbers::pi_v<float>;
    const float pitch = std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * 180.0f / std::numbers::pi_v<float>;
    // The plane primitive is 10 m across on x/z facing +y; (90, 180, 0) stands it up
    // facing −z with its texture's left edge on the right, as a mirror shows it.
    const std::string glass_id = id + "_vidro";
    SceneObjectJson glass{.id = glass_id,
                          .name = "Vidro",
                          .rotation = v3(90, 180, 0),
                          .scale = v3(width / 10.0f, 1, height / 10.0f),
                          .components = {primitive("plane"), renderer("materials/espelho.json", false)}};
    SceneObjectJson cam{.id = id + "_camera",
                        .name = "CameraEspelho",
                        .rotation = look,
                        .components = {component<motor::Camera>(catalog_)
                                           .set(&motor::Camera::depth, depth)
                                           .set(&motor::Camera::field_of_view, 35)
                                           .set(&motor::Camera::near_clip, 0.1f)
                                           // A small picture, drawn into the screen's top-left
                                           // corner and picked out of the capture by the glass;
                                           // no shadows and a shorter reach than the view's. A
                                           // tenth of the screen each way is about twice the
                                           // size the largest glass takes on the screen from
                                           // the driver's seat: more would be drawn and not seen.
                                           .set(&motor::Camera::far_clip, 250)
                                           .set(&motor::Camera::viewport, {0, 0, 0.1f, 0.1f})
                                           .set(&motor::Camera::shadows, false)
                                           .set(&motor::Camera::culling_mask, busao::Espelho::kCamadasDoEspelho)
                                           // Every other frame, taking turns with the
                                           // other mirrors and the minimap so that each
                                           // frame draws about as much as the next.
                                           .set(&motor::Camera::frame_interval, 2)
                                           .set(&motor::Camera::frame_offset, frame_offset),
                                       component<busao::Espelho>(catalog_).component_ref(&busao::Espelho::display,
                                                                                          glass_id)}};
    // The housing's dark back, just behind the glass, so the mirror shows from outside too.
    SceneObjectJson back{.id = id + "_carcaca",
                         .name = "Carcaca",
                         .position = v3(0, 0, 0.035f),
                         .scale = v3(width + 0.04f, height + 0.04f, 0.06f),
                         .components = {primitive("box"), renderer("materials/pneu.json", std::nullopt)}};
    SceneObjectJson housing{.id = id + "_caixa", .name = "Caixa", .rotation = v3(pitch, yaw, 0), .children = {glass, back}};
    return SceneObjectJson{.id = id, .name = name, .position = v3(at.x, at.y, at.z), .children = {housing, cam}};
  }

  SceneJson write(const std::string& root_id) const;

 private:
  SceneJson primitive(const std::string& shape) const {
    return component<motor::MeshHolder>(catalog_).set(&motor::MeshHolder::primitive, shape);
  }
  SceneJson renderer(const std::string& material, std::optional<bool> cast_shadows) const {
    auto r = component<motor::MeshRenderer>(catalog_);
    if (cast_shadows) r.set(&motor::MeshRenderer::cast_shadows, *cast_shadows);
    return r.assets(&motor::MeshRenderer::materials, {material});
  }

  const motor::Catalog& catalog_;
  const RigBody& b_;
};

SceneJson RigWriter::write(const std::string& root_id) const {
  const float hw = b_.half_width;
  const float length = b_.front - b_.rear;
  const glm::vec3 eye{-hw + 0.6f, b_.floor + 1.3f, b_.front - 1.35f};  // the driver, in the seat
  using Mode = busao::TipoDeCam::TipoRotac;
  auto entry = [&](const std::string& id, Mode mode, float volume) {
    return SceneJson(tools::FieldsJson<busao::TipoDeCam>(catalog_)
                         .component_ref(&busao::TipoDeCam::_camera, id)
                         .set(&busao::TipoDeCam::TipoDeRotacao, mode)
                         .set(&busao::TipoDeCam::volume, volume));
  };
  std::vector<SceneJson> children = {
      camera("cam_seguir", "CameraSeguir", v3(0, b_.roof + 1.8f, b_.rear - 8), v3(10, 0, 0)),
      camera("cam_orbital_segue", "CameraOrbitalQueSegue", v3(0, b_.roof + 2.5f, b_.rear - 11), v3(12, 0, 0)),
      // Turned a little to the right and a little wider than the others, so that at
      // rest the driver has the road ahead and all three mirrors in view.
      camera("cam_cabine", "CameraCabine", v3(eye.x, eye.y, eye.z), v3(3, 8, 0), {}, 65),
      camera("cam_passageiro", "CameraPassageiro", v3(hw - 0.55f, b_.floor + 1.2f, b_.rear + length * 0.45f),
             v3(4, 35, 0)),
      camera("cam_orbital", "CameraOrbital", v3(0, b_.roof + 4, b_.rear - 14), v3(15, 0, 0)),
      camera("cam_frente", "CameraFrente", v3(hw + 1.2f, b_.floor + 1.8f, b_.front + 2.5f), v3(12, 200, 0)),
      camera("cam_estrada", "CameraEstrada", v3(hw + 7, b_.floor + 1.2f, b_.front + 30), v3(0, 180, 0),
             component<busao::PostoDeCamera>(catalog_).ref(&busao::PostoDeCamera::veiculo, root_id)),
  };
  const SceneJson entries = SceneJson::array({entry("cam_seguir", Mode::SeguirPlayer, 1.0f),
                                              entry("cam_orbital_segue", Mode::OrbitalQueSegue, 1.0f),
                                              entry("cam_cabine", Mode::CameraEstiloCAB, 1.0f),
                                              entry("cam_passageiro", Mode::primeiraPessoa, 0.8f),
                                              entry("cam_orbital", Mode::orbital, 1.0f),
                                              entry("cam_frente", Mode::paradaRetilinea, 1.0f),
                                              entry("cam_estrada", Mode::OlharParaOPlayer, 0.6f)});
  // The driver's side (left) and the right-hand rear-view mirrors on arms ahead of
  // the windscreen's corners, and the door mirror ahead of the windscreen's right-hand
  // top, looking down at the front door. Each is low enough to be seen through the
  // glass from the driver's seat: the left one through the driver's window, the other
  // two through the windscreen. Near the driver's eye height, clear of the minimap and
  // the camera button in the screen's top-right corner.
  const float mirror_y = std::min(b_.floor + 1.25f, b_.windscreen_top - 0.1f);
  const float door_mirror_y = std::min({b_.roof - 0.35f, b_.floor + 1.6f, b_.windscreen_top - 0.1f});
  children.push_back(mirror("espelho_esquerdo", "EspelhoEsquerdo", {-hw - 0.25f, mirror_y, b_.front + 0.25f}, eye,
                            0.24f, 0.135f, v3(2, 188, 0), -3, 1));
  children.push_back(mirror("espelho_direito", "EspelhoDireito", {hw + 0.2f, mirror_y, b_.front + 0.35f}, eye, 0.24f,
                            0.135f, v3(2, 172, 0), -2, 1));
  children.push_back(mirror("espelho_porta", "EspelhoPorta", {hw - 0.05f, door_mirror_y, b_.front + 0.3f}, eye, 0.2f,
                            0.1125f, v3(50, 195, 0), -1, 0));
  children.push_back(SceneObjectJson{
      .id = "minimapa",
      .name = "CameraMinimapa",
      .position = v3(0, 80, 0),
      .rotation = v3(90, 0, 0),
      .components = {component<motor::Camera>(catalog_)
                         .set(&motor::Camera::depth, 10)
                         .set(&motor::Camera::field_of_view, 40)
                         .set(&motor::Camera::far_clip, 200)
                         .set(&motor::Camera::clear, motor::CameraClear::Color)
                         .set(&motor::Camera::background, {0.1f, 0.12f, 0.1f, 1})
                         .set(&motor::Camera::viewport, {0.77f, 0.03f, 0.21f, 0.3f})
                         // Drawn at half the resolution, every other frame, without shadows.
                         .set(&motor::Camera::shadows, false)
                         .set(&motor::Camera::frame_interval, 2)
                         .set(&motor::Camera::resolution_scale, 0.5f)
                         // The roof hides the cab from above.
                         .set(&motor::Camera::culling_mask, busao::Espelho::kCamadasDoEspelho),
                     component<busao::Minimapcamera>(catalog_).ref(&busao::Minimapcamera::player, root_id)}});
  // The on-screen camera button, under the minimap: the next camera, as key C.
  const std::string rig_id = "cameras";
  // Drawn like the driving HUD's buttons: the camera's icon from the HUD's atlas on a
  // dark rounded face, the name beside it.
  const tools::SceneJson icons = {{"asset", "textures/hud/icones.png"}};
  constexpr int kCameraIcon = 9, kRoundedFace = 23;
  SceneObjectJson icon{.id = "botao_camera_icone",
                       .name = "BotaoCameraIcone",
                       .components = {component<motor::UiRect>(catalog_)
                                          .set(&motor::UiRect::anchor_min, {0, 0.5f})
                                          .set(&motor::UiRect::anchor_max, {0, 0.5f})
                                          .set(&motor::UiRect::pivot, {0, 0.5f})
                                          .set(&motor::UiRect::offset, {8, 0})
                                          .set(&motor::UiRect::size, {44, 44}),
                                      component<motor::Image>(catalog_)
                                          .set(&motor::Image::color, {0.92f, 0.94f, 0.97f, 0.95f})
                                          .set_json(&motor::Image::texture, icons)
                                          .set(&motor::Image::atlas_columns, 8)
                                          .set(&motor::Image::atlas_rows, 4)
                                          .set(&motor::Image::atlas_cell, kCameraIcon)}};
  SceneObjectJson label{.id = "botao_camera_texto",
                        .name = "BotaoCameraTexto",
                        .components = {component<motor::UiRect>(catalog_)
                                           .set(&motor::UiRect::anchor_min, {0, 0})
                                           .set(&motor::UiRect::anchor_max, {1, 1})
                                           .set(&motor::UiRect::offset, {24, 0})
                                           .set(&motor::UiRect::size, {-48, 0}),
                                       component<motor::Label>(catalog_)
                                           .set(&motor::Label::text, "Câmera")
                                           .set(&motor::Label::font_size, 24)
                                           .set(&motor::Label::color, {0.95f, 0.95f, 0.97f, 1})}};
  SceneObjectJson button{
      .id = "botao_camera",
      .name = "BotaoCamera",
      .components = {component<motor::UiRect>(catalog_)
                         .set(&motor::UiRect::anchor_min, {1, 0})
                         .set(&motor::UiRect::anchor_max, {1, 0})
                         .set(&motor::UiRect::pivot, {1, 0})
                         .set(&motor::UiRect::offset, {-28, 250})
                         .set(&motor::UiRect::size, {150, 60}),
                     component<motor::Image>(catalog_)
                         .set(&motor::Image::color, {0.08f, 0.09f, 0.12f, 0.72f})
                         .set_json(&motor::Image::texture, icons)
                         .set(&motor::Image::atlas_columns, 8)
                         .set(&motor::Image::atlas_rows, 4)
                         .set(&motor::Image::atlas_cell, kRoundedFace),
                     component<motor::Button>(catalog_).bind(&motor::Button::on_click, rig_id,
                                                             &busao::Cameras::TeclaTrocarDeCamera)},
      .children = {icon, label}};
  children.push_back(SceneObjectJson{.id = "hud_cameras",
                                     .name = "HudCameras",
                                     .components = {component<motor::Canvas>(catalog_)
                                                        .set(&motor::Canvas::reference_resolution, {1280, 720})
                                                        .set(&motor::Canvas::sort_order, 5)},
                                     .children = {button}});
  busao::ConfigsCameraOrbital orbital;
  orbital.sensibilidade = 0.8f;
  orbital.velocidadeScrool = 1;
  orbital.velocidadeY = 0.5f;
  orbital.distanciaMinima = 8;
  orbital.distanciaMaxima = 60;
  return SceneObjectJson{
      .id = rig_id,
      .name = "Cameras",
      .components = {component<busao::Cameras>(catalog_)
                         .set_json(&busao::Cameras::cameras, entries)
                         .set_json(&busao::Cameras::ConfiguracoesCameras,
                                   tools::FieldsJson<busao::ConfigsCamera>(catalog_).set(
                                       &busao::ConfigsCamera::cameraOrbital, orbital))},
      .children = children};
}

}  // namespace

SceneJson camera_rig(const motor::Catalog& catalog, const RigBody& body, const std::string& root_id) {
  return RigWriter(catalog, body).write(root_id);
}

}  // namespace buses
