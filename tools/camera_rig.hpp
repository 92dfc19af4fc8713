#pragma once
// The camera rig that every bus template carries: the object "Cameras" at the bus's
// origin with the rig component, its cameras in cycling order, the three mirrors and
// the minimap. Placed from the body's measures so that each bus gets its own seats.
//
// Cycling order (key C or the camera button):
//   0 chase (mode 2)              behind and above, gliding after the bus
//   1 orbit that returns to chase (mode 6), also behind, a little farther
//   2 cab view (mode 7)           the driver's eyes
//   3 passenger seat (mode 1)     right-hand window seat, mid-bus
//   4 free orbit (mode 3)
//   5 front camera (mode 5)       ahead of the right front corner, looking back at the doors
//   6 roadside camera (mode 0)    a post by the road that watches the bus go by
//
// The canvas "HudCameras" holds the on-screen camera button, which steps like key C.
//
// Mirrors: each mirror camera draws the whole screen before the shown camera covers
// it (depths −3..−1, the shown camera 0, the minimap 10), and its glass is a plane
// turned so that the driver sees its back-to-front picture the way a mirror shows it.
#include <algorithm>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

namespace camera_rig {

using Json = nlohmann::ordered_json;

/// Where the body is, in the bus root's axes (m).
struct Body {
  float half_width;
  float floor;  ///< the cabin floor's height
  float roof;
  float front;  ///< z of the front bumper
  float rear;   ///< z of the rear bumper
  float windscreen_top;  ///< height of the top of the glass the driver looks ahead through
};

inline Json v3(float x, float y, float z) {
  auto r = [](float v) { return std::round(v * 1000.0f) / 1000.0f; };
  return Json::array({r(x), r(y), r(z)});
}

inline Json camera(const std::string& id, const std::string& name, Json position, Json rotation, Json extra = Json(),
                   float field_of_view = 60) {
  Json cam{{"type", "Camera"}, {"field_of_view", field_of_view}, {"near_clip", 0.1}, {"far_clip", 1500}, {"is_main", true}};
  Json components = Json::array({cam});
  if (!extra.is_null()) components.push_back(extra);
  return Json{{"id", id}, {"name", name}, {"position", position}, {"rotation", rotation}, {"components", components}};
}

/// A mirror at (x, y, z): a housing turned so that its −z faces the driver's eyes,
/// holding the glass, and beside it a camera looking along `look` (Euler degrees in
/// the bus's axes).
inline Json mirror(const std::string& id, const std::string& name, float x, float y, float z, float eye_x,
                   float eye_y, float eye_z, float width, float height, Json look, float depth) {
  const float dx = eye_x - x, dy = eye_y - y, dz = eye_z - z;
  const float yaw = std::atan2(-dx, -dz) * 180.0f / 3.14159265f;
  const float pitch = std::atan2(dy, std::sqrt(dx * dx + dz * dz)) * 180.0f / 3.14159265f;
  // The plane primitive is 10 m across on x/z facing +y; (90, 180, 0) stands it up
  // facing −z with its texture's left edge on the right, as a mirror shows it.
  Json glass{{"id", id + "_vidro"},
             {"name", "Vidro"},
             {"rotation", v3(90, 180, 0)},
             {"scale", v3(width / 10.0f, 1, height / 10.0f)},
             {"components", Json::array({Json{{"type", "MeshHolder"}, {"primitive", "plane"}},
                                         Json{{"type", "MeshRenderer"},
                                              {"cast_shadows", false},
                                              {"materials", Json::array({Json{{"asset", "materials/espelho.json"}}})}}})}};
  Json cam{{"id", id + "_camera"},
           {"name", "CameraEspelho"},
           {"rotation", look},
           // A small picture, drawn into the screen's top-left corner and picked out of
           // the capture by the glass; no shadows and a shorter reach than the view's.
           {"components", Json::array({Json{{"type", "Camera"}, {"depth", depth}, {"field_of_view", 35},
                                            {"near_clip", 0.1}, {"far_clip", 250},
                                            {"viewport", Json{{"x", 0}, {"y", 0}, {"width", 0.3}, {"height", 0.3}}},
                                            {"shadows", false}},
                                       Json{{"type", "Espelho"}, {"display", Json{{"ref", id + "_vidro"}, {"component", "MeshRenderer"}}}}})}};
  // The housing's dark back, just behind the glass, so the mirror shows from outside too.
  Json back{{"id", id + "_carcaca"},
            {"name", "Carcaca"},
            {"position", v3(0, 0, 0.035f)},
            {"scale", v3(width + 0.04f, height + 0.04f, 0.06f)},
            {"components", Json::array({Json{{"type", "MeshHolder"}, {"primitive", "box"}},
                                        Json{{"type", "MeshRenderer"},
                                             {"materials", Json::array({Json{{"asset", "materials/pneu.json"}}})}}})}};
  Json housing{{"id", id + "_caixa"},
               {"name", "Caixa"},
               {"rotation", v3(pitch, yaw, 0)},
               {"children", Json::array({glass, back})}};
  return Json{{"id", id}, {"name", name}, {"position", v3(x, y, z)}, {"children", Json::array({housing, cam})}};
}

/// The "Cameras" object of a bus whose root has the id `root_id`.
inline Json rig(const Body& b, const std::string& root_id) {
  const float hw = b.half_width;
  const float length = b.front - b.rear;
  const float eye_x = -hw + 0.6f, eye_y = b.floor + 1.3f, eye_z = b.front - 1.35f;  // the driver, in the seat
  auto entry = [](const std::string& id, const char* mode, float volume) {
    return Json{{"_camera", Json{{"ref", id}, {"component", "Camera"}}}, {"TipoDeRotacao", mode}, {"volume", volume}};
  };
  Json cameras = Json::array({
      camera("cam_seguir", "CameraSeguir", v3(0, b.roof + 1.8f, b.rear - 8), v3(10, 0, 0)),
      camera("cam_orbital_segue", "CameraOrbitalQueSegue", v3(0, b.roof + 2.5f, b.rear - 11), v3(12, 0, 0)),
      // Turned a little to the right and a little wider than the others, so that at
      // rest the driver has the road ahead and all three mirrors in view.
      camera("cam_cabine", "CameraCabine", v3(eye_x, eye_y, eye_z), v3(3, 8, 0), Json(), 65),
      camera("cam_passageiro", "CameraPassageiro", v3(hw - 0.55f, b.floor + 1.2f, b.rear + length * 0.45f),
             v3(4, 35, 0)),
      camera("cam_orbital", "CameraOrbital", v3(0, b.roof + 4, b.rear - 14), v3(15, 0, 0)),
      camera("cam_frente", "CameraFrente", v3(hw + 1.2f, b.floor + 1.8f, b.front + 2.5f), v3(12, 200, 0)),
      camera("cam_estrada", "CameraEstrada", v3(hw + 7, b.floor + 1.2f, b.front + 30), v3(0, 180, 0),
             Json{{"type", "PostoDeCamera"}, {"veiculo", Json{{"ref", root_id}}}}),
  });
  Json entries = Json::array({entry("cam_seguir", "SeguirPlayer", 1.0f), entry("cam_orbital_segue", "OrbitalQueSegue", 1.0f),
                              entry("cam_cabine", "CameraEstiloCAB", 1.0f), entry("cam_passageiro", "primeiraPessoa", 0.8f),
                              entry("cam_orbital", "orbital", 1.0f), entry("cam_frente", "paradaRetilinea", 1.0f),
                              entry("cam_estrada", "OlharParaOPlayer", 0.6f)});
  Json children = cameras;
  // The driver's side (left) and the right-hand rear-view mirrors on arms ahead of
  // the windscreen's corners, and the door mirror ahead of the windscreen's right-hand
  // top, looking down at the front door. Each is low enough to be seen through the glass from the driver's seat:
  // the left one through the driver's window, the other two through the windscreen.
  // Near the driver's eye height, clear of the minimap and the camera button in the
  // screen's top-right corner.
  const float mirror_y = std::min(b.floor + 1.25f, b.windscreen_top - 0.1f);
  const float door_mirror_y = std::min({b.roof - 0.35f, b.floor + 1.6f, b.windscreen_top - 0.1f});
  children.push_back(mirror("espelho_esquerdo", "EspelhoEsquerdo", -hw - 0.25f, mirror_y, b.front + 0.25f, eye_x, eye_y,
                            eye_z, 0.24f, 0.135f, v3(2, 188, 0), -3));
  children.push_back(mirror("espelho_direito", "EspelhoDireito", hw + 0.2f, mirror_y, b.front + 0.35f, eye_x, eye_y,
                            eye_z, 0.24f, 0.135f, v3(2, 172, 0), -2));
  children.push_back(mirror("espelho_porta", "EspelhoPorta", hw - 0.05f, door_mirror_y, b.front + 0.3f, eye_x, eye_y,
                            eye_z, 0.2f, 0.1125f, v3(50, 195, 0), -1));
  children.push_back(Json{
      {"id", "minimapa"},
      {"name", "CameraMinimapa"},
      {"position", v3(0, 80, 0)},
      {"rotation", v3(90, 0, 0)},
      {"components",
       Json::array({Json{{"type", "Camera"}, {"depth", 10}, {"field_of_view", 40}, {"far_clip", 200}, {"clear", "Color"},
                         {"background", Json::array({0.1, 0.12, 0.1, 1})},
                         {"viewport", Json{{"x", 0.77}, {"y", 0.03}, {"width", 0.21}, {"height", 0.3}}},
                         // Drawn at half the resolution, every other frame, without shadows.
                         {"shadows", false}, {"frame_interval", 2}, {"resolution_scale", 0.5}},
                    Json{{"type", "Minimapcamera"}, {"player", Json{{"ref", root_id}}}}})}});
  // The on-screen camera button, under the minimap: the next camera, as key C.
  Json label{{"id", "botao_camera_texto"},
             {"name", "BotaoCameraTexto"},
             {"components", Json::array({Json{{"type", "Label"}, {"text", "Câmera"}, {"font_size", 28},
                                              {"color", Json::array({0.1, 0.1, 0.1, 1})}}})}};
  Json button{{"id", "botao_camera"},
              {"name", "BotaoCamera"},
              {"components",
               Json::array({Json{{"type", "UiRect"}, {"anchor_min", Json::array({1, 0})}, {"anchor_max", Json::array({1, 0})},
                                 {"pivot", Json::array({1, 0})}, {"offset", Json::array({-28, 250})},
                                 {"size", Json::array({150, 60})}},
                            Json{{"type", "Image"}, {"color", Json::array({0.9, 0.9, 0.9, 0.85})}},
                            Json{{"type", "Button"},
                                 {"on_click", Json::array({Json{{"ref", "cameras"}, {"component", "Cameras"},
                                                                {"call", "TeclaTrocarDeCamera"}}})}}})},
              {"children", Json::array({label})}};
  children.push_back(Json{{"id", "hud_cameras"},
                          {"name", "HudCameras"},
                          {"components", Json::array({Json{{"type", "Canvas"}, {"reference_resolution", Json::array({1280, 720})},
                                                           {"sort_order", 5}}})},
                          {"children", Json::array({button})}});
  Json settings{{"cameraOrbital", Json{{"sensibilidade", 0.8}, {"velocidadeScrool", 1}, {"velocidadeY", 0.5},
                                       {"distanciaMinima", 8}, {"distanciaMaxima", 60}}}};
  return Json{{"id", "cameras"},
              {"name", "Cameras"},
              {"components",
               Json::array({Json{{"type", "Cameras"}, {"cameras", entries}, {"ConfiguracoesCameras", settings}}})},
              {"children", children}};
}

}  // namespace camera_rig
