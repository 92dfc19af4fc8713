#include <algorithm>
#include <cstring>
#include <span>

#include "engine/render/camera.hpp"
#include "engine/render/headless_backend.hpp"
#include "engine/render/texture.hpp"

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
    fill(last_clear_, {out, total});
    return false;
  }

  // A copy of the whole texture costs nothing: the colour is kept and the pixels are
  // filled only when someone looks at them. Partial copies take the reading path.
  bool copy_to_texture(const Renderer&, PixelRect rect, Texture& dest, int dest_x, int dest_y) const override {
    if (dest_x != 0 || dest_y != 0 || rect.width != dest.width() || rect.height != dest.height()) return false;
    const Color c = last_clear_;
    dest.set_device_picture([c](std::span<std::uint8_t> out) { fill(c, out); });
    return true;
  }

 private:
  static void fill(Color c, std::span<std::uint8_t> out) {
    if (out.size() < 4) return;
    const std::uint8_t px[4] = {byte(c.r), byte(c.g), byte(c.b), 255};
    std::memcpy(out.data(), px, 4);
    // Doubling copies: a screen's worth is filled in a few dozen calls.
    for (std::size_t filled = 4; filled < out.size();) {
      const std::size_t n = std::min(filled, out.size() - filled);
      std::memcpy(out.data() + filled, out.data(), n);
      filled += n;
    }
  }

  static std::uint8_t byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); }
  Color last_clear_{0, 0, 0, 1};
};

}  // namespace

std::unique_ptr<RenderBackend> make_headless_backend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace motor
