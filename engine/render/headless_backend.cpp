#include <algorithm>
#include <cstring>

#include "engine/render/camera.hpp"
#include "engine/render/headless_backend.hpp"

namespace motor {

namespace {

// Keeps no pictures: what a camera would have cleared to is what reading gives back.
class HeadlessBackend : public RenderBackend {
 public:
  const char* name() const override { return "headless"; }

  void draw_camera(Renderer& renderer, const CameraView& view) override {
    const auto& s = renderer.settings();
    last_clear_ = view.camera->clear == CameraClear::Color ? view.camera->background : s.sky_color;
  }

  bool read_pixels(const Renderer&, PixelRect rect, std::uint8_t* out) const override {
    const std::size_t total = static_cast<std::size_t>(std::max(rect.width, 0)) * std::max(rect.height, 0) * 4;
    if (total == 0) return false;
    const std::uint8_t px[4] = {byte(last_clear_.r), byte(last_clear_.g), byte(last_clear_.b), 255};
    std::memcpy(out, px, 4);
    // Doubling copies: a mirror reads a whole screen every frame, and a pixel-by-pixel
    // loop made that the slowest thing in a debug run.
    for (std::size_t filled = 4; filled < total;) {
      const std::size_t n = std::min(filled, total - filled);
      std::memcpy(out + filled, out, n);
      filled += n;
    }
    return false;
  }

 private:
  static std::uint8_t byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); }
  Color last_clear_{0, 0, 0, 1};
};

}  // namespace

std::unique_ptr<RenderBackend> make_headless_backend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace motor
