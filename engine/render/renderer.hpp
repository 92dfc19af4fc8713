#pragma once
// The renderer service: the scene's render settings (ambient, reflection, fog, sky),
// global shader values, quality levels, the screen and resolution requests, and the
// frame's render step (step 8 of phases.hpp):
//
//   every live camera, lowest depth first (ties: the order they went live); right
//   after each one draws, after_camera_renders on its object; then every canvas;
//   then the immediate-mode GUI pass (Phase::GuiPass); then a pending screenshot.
//
// Drawing is left to a RenderBackend: the OpenGL one, or the headless one that keeps
// all of this state, draws nothing and still runs every step above.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/world.hpp"
#include "engine/math/math.hpp"
#include "engine/render/texture.hpp"

namespace motor {

class Camera;
class Light;
class MeshRenderer;
class ParticleEmitter;
class Gui;
class CanvasPainter;
class UiSystem;

enum class AmbientMode { Flat, Sky };
BOOST_DESCRIBE_ENUM(AmbientMode, Flat, Sky)

struct Fog {
  bool enabled = false;
  Color color{0.7f, 0.75f, 0.8f, 1};
  float start = 150;  ///< metres from the camera where fog begins
  float end = 900;    ///< metres where it is complete
};
BOOST_DESCRIBE_STRUCT(Fog, (), (enabled, color, start, end))

/// The scene's render settings that lighting reads. Each field is a key of a scene
/// file's "settings" (`"fog": { "enabled": true, "end": 400 }`, `"ambient_color": "#8090a0"`);
/// every scene starts from these defaults.
struct RenderSettings {
  AmbientMode ambient_mode = AmbientMode::Flat;
  Color ambient_color{0.5f, 0.5f, 0.55f, 1};
  float ambient_intensity = 1;
  float reflection_intensity = 1;  ///< scales the sky's reflection on shiny surfaces
  Color sky_color{0.45f, 0.62f, 0.85f, 1};   ///< the sky above (clear colour and reflections)
  Color horizon_color{0.78f, 0.85f, 0.92f, 1};
  Fog fog;
};
BOOST_DESCRIBE_STRUCT(RenderSettings, (),
                      (ambient_mode, ambient_color, ambient_intensity, reflection_intensity, sky_color, horizon_color, fog))

/// One entry of the ordered list of quality levels.
struct QualityLevel {
  std::string name;
  int shadow_resolution = 1024;  ///< texels per side of the sun's shadow map; 0 for none
  int msaa_samples = 0;          ///< anti-aliasing samples of the screen; 0 for none
  float draw_distance = 1.0f;    ///< factor on every camera's far clip
  int shadow_taps = 9;           ///< samples of the shadow map per pixel: 9 (soft edges) or 4
  float render_scale = 1.0f;     ///< fraction of each screen camera's width and height drawn, then stretched (the canvas stays sharp)
  int pixel_lights = 4;          ///< point and spot lights lit per pixel on one object (1 .. 4); the rest per vertex
  bool trilinear = true;         ///< blends between a texture's two nearest mipmaps; false takes the nearest one
};

/// The default list: "Baixo", "Médio", "Alto".
std::vector<QualityLevel> default_quality_levels();

struct ResolutionRequest {
  int width = 0;
  int height = 0;
  bool fullscreen = false;
  friend bool operator==(const ResolutionRequest&, const ResolutionRequest&) = default;
};

using ShaderValue = std::variant<float, Vec4>;

/// What the renderer hands its backend for one camera.
struct CameraView {
  Camera* camera = nullptr;
  Mat4 view{1.0f};
  Mat4 projection{1.0f};
  Vec3 position{0, 0, 0};
  Vec4 viewport_px{0, 0, 0, 0};  ///< x, y from the top-left, width, height
  Vec2 target_size{0, 0};
  Texture* target = nullptr;     ///< null: the screen
  float far_clip = 1000;
  bool shadows = true;           ///< the camera takes the sun's shadows (if the level has them)
  /// False in the frames between a camera's drawings (frame_interval): the backend
  /// shows the picture it kept.
  bool redraw = true;
};

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  /// A short name for logs: "opengl", "headless".
  virtual const char* name() const = 0;
  virtual void begin_frame(Renderer& renderer) {}
  virtual void draw_camera(Renderer& renderer, const CameraView& view) {}
  virtual void draw_canvases(Renderer& renderer, World& world) {}
  virtual void end_frame(Renderer& renderer) {}
  /// Pixels of `rect` of the current target, RGBA8 rows from the top; false when it
  /// has none to give (the headless one fills them with the last clear colour).
  virtual bool read_pixels(const Renderer& renderer, PixelRect rect, std::uint8_t* out) const = 0;
  /// Copies `rect` of the current target into `dest` at (dest_x, dest_y) without a
  /// trip through the CPU (both already clipped); false when this backend cannot,
  /// and the caller reads the pixels instead. The CPU pixels of `dest` are left to
  /// be read back on demand (Texture::set_device_picture).
  virtual bool copy_to_texture(const Renderer& renderer, PixelRect rect, Texture& dest, int dest_x, int dest_y) const {
    return false;
  }
  /// The quality level changed; `expensive_now` asks for anti-aliasing changes now.
  virtual void quality_changed(Renderer& renderer, bool expensive_now) {}
};

class Renderer : public System {
 public:
  explicit Renderer(std::unique_ptr<RenderBackend> backend);
  ~Renderer() override;

  /// Swaps the drawing backend (the windowed runner puts the OpenGL one in); the
  /// settings, globals and registrations stay.
  void set_backend(std::unique_ptr<RenderBackend> backend) { backend_ = std::move(backend); }
  RenderBackend& backend() { return *backend_; }
  const RenderBackend& backend() const { return *backend_; }

  RenderSettings& settings() { return settings_; }
  const RenderSettings& settings() const { return settings_; }

  /// Global shader values: every shader sees them as uniforms of these names. Setting
  /// a name already set costs no allocation (the sky sets its values every frame).
  void set_global_float(std::string_view name, float value) { set_global(name, value); }
  void set_global_vector(std::string_view name, Vec4 value) { set_global(name, value); }
  void set_global_color(std::string_view name, Color c) { set_global(name, Vec4(c.r, c.g, c.b, c.a)); }
  /// The value set by that name; 0 when none was.
  float global_float(std::string_view name) const;
  Vec4 global_vector(std::string_view name) const;
  const std::map<std::string, ShaderValue, std::less<>>& globals() const { return globals_; }

  const std::vector<QualityLevel>& quality_levels() const { return quality_levels_; }
  int quality_level() const { return quality_; }
  const QualityLevel& quality() const { return quality_levels_[static_cast<std::size_t>(quality_)]; }
  /// Switches to level `index`, clamped into the list. `apply_expensive_changes`
  /// changes anti-aliasing at once (else at the next resolution change).
  void set_quality_level(int index, bool apply_expensive_changes = true);

  /// The drawing area's size in pixels (the window sets it).
  Vec2 screen_size() const { return screen_size_; }
  int screen_width() const { return static_cast<int>(screen_size_.x); }
  int screen_height() const { return static_cast<int>(screen_size_.y); }
  bool fullscreen() const { return fullscreen_; }
  void set_screen(Vec2 size, bool fullscreen);
  /// Asks the window for a size and a full-screen flag; it takes effect at the
  /// start of the next frame. The last request of a frame wins.
  void request_resolution(int width, int height, bool fullscreen);
  /// The window takes the pending request (once).
  std::optional<ResolutionRequest> take_resolution_request();
  /// The last size asked for, whether or not the window has taken it yet.
  std::optional<ResolutionRequest> chosen_resolution() const { return chosen_resolution_; }

  /// Writes the screen to a PNG at the end of this frame's render step.
  void request_screenshot(std::filesystem::path file) { screenshot_ = std::move(file); }
  /// Writes the current target's picture now; false (and a log line) on failure.
  bool save_screenshot(const std::filesystem::path& file) const;
  /// The whole current target, RGBA8 top row first.
  std::vector<std::uint8_t> read_screen() const;

  /// The target being drawn into now: a camera's texture, or null for the screen.
  Texture* current_target() const { return current_target_; }
  void set_current_target(Texture* t) { current_target_ = t; }

  /// The immediate-mode GUI that the GUI pass draws through (null: none).
  void set_gui(Gui* gui) { gui_ = gui; }
  Gui* gui() const { return gui_; }

  /// Step 8 of the frame.
  void render(World& world) override;
  int frames_rendered() const { return frames_; }

  // Registration of the live parts of the scene (their on_enabled / on_disabled).
  void add(Camera* c);
  void remove(Camera* c);
  void add(Light* l);
  void remove(Light* l);
  void add(MeshRenderer* r);
  void remove(MeshRenderer* r);
  void add(ParticleEmitter* e);
  void remove(ParticleEmitter* e);
  const std::vector<Camera*>& cameras() const { return cameras_; }
  const std::vector<Light*>& lights() const { return lights_; }
  const std::vector<MeshRenderer*>& mesh_renderers() const { return renderers_; }
  const std::vector<ParticleEmitter*>& particle_emitters() const { return emitters_; }
  /// The sun: the first live directional light (one casting shadows if any does).
  Light* sun() const;

  /// Live cameras in drawing order (a list the renderer keeps: good until the next call).
  const std::vector<Camera*>& cameras_in_order() const;
  CameraView view_of(Camera& camera) const;
  /// Whether `camera` can see `surface` this frame: its bounds inside the camera's
  /// view and draw distance, a one-sided flat surface turned towards it, and (when
  /// `min_size` > 0) the radius of its bounds at least that fraction of half the
  /// view's height.
  bool can_see(Camera& camera, MeshRenderer& surface, float min_size = 0) const;
  /// A camera tied to a surface skips frames in which the surface is smaller than
  /// this (see can_see; 7 pixels of radius at 720 lines): too small to show anything
  /// of its picture. A bus's mirror seen from the chase camera is about 4.
  static constexpr float kSmallestShownSize = 0.02f;

 private:
  std::unique_ptr<RenderBackend> backend_;
  RenderSettings settings_;
  void set_global(std::string_view name, ShaderValue value);

  std::map<std::string, ShaderValue, std::less<>> globals_;
  std::vector<QualityLevel> quality_levels_ = default_quality_levels();
  int quality_ = 2;
  Vec2 screen_size_{1280, 720};
  bool fullscreen_ = false;
  std::optional<ResolutionRequest> resolution_request_;
  std::optional<ResolutionRequest> chosen_resolution_;
  std::optional<std::filesystem::path> screenshot_;
  Texture* current_target_ = nullptr;
  Gui* gui_ = nullptr;
  int frames_ = 0;
  std::vector<Camera*> cameras_;
  std::vector<Camera*> frame_cameras_;  // this frame's, in depth order; kept for its room
  mutable std::vector<Camera*> ordered_cameras_;  // cameras_in_order's, kept for its room
  std::vector<Light*> lights_;
  std::vector<MeshRenderer*> renderers_;
  std::vector<ParticleEmitter*> emitters_;
};

}  // namespace motor
