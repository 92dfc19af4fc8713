#pragma once
// A picture: RGBA8 pixels kept on the CPU, uploaded to the graphics device when the
// renderer next uses it after apply(). Rows run top to bottom, pixel (0, 0) is the
// top-left corner, the same way as the screen's pixels and the pointer's position;
// texture coordinate v = 0 is the top row.
//
// The CPU pixels are made only when code asks for them. A copy made on the device
// (read_pixels from a backend that can) leaves them stale and keeps a way to read
// the device's picture back; the first look at the pixels does that read.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "engine/math/math.hpp"

namespace motor {

class Renderer;

/// A rectangle of pixels, from the top-left.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

class Texture {
 public:
  Texture() = default;
  /// A texture of `width` x `height` pixels, all transparent black.
  Texture(int width, int height);
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  static std::shared_ptr<Texture> create(int width, int height) { return std::make_shared<Texture>(width, height); }
  /// Reads a PNG or JPEG file; throws std::runtime_error naming the file when it cannot.
  static std::shared_ptr<Texture> load_file(const std::filesystem::path& file);

  int width() const { return width_; }
  int height() const { return height_; }
  /// False after release().
  bool valid() const { return width_ > 0 && height_ > 0; }

  /// Four bytes per pixel (r, g, b, a), row after row from the top. Reads the
  /// device's picture back first when it holds a newer one.
  std::span<std::uint8_t> pixels() {
    ensure_pixels();
    return pixels_;
  }
  std::span<const std::uint8_t> pixels() const {
    ensure_pixels();
    return pixels_;
  }
  Color pixel(int x, int y) const;
  void set_pixel(int x, int y, Color c);
  /// Fills every pixel with one colour (a plain texture for tests and defaults).
  void fill(Color c);

  /// Copies `rect` of the renderer's current drawing target (screen pixels from the
  /// top-left) into this texture with its corner at (dest_x, dest_y); the parts that
  /// fall outside either are skipped. Call apply() so the device sees it. A backend
  /// that can copies on the device and the CPU pixels are read back only on demand.
  void read_pixels(const Renderer& renderer, PixelRect rect, int dest_x, int dest_y);

  /// For backends: the device now holds a newer picture than the CPU pixels;
  /// `fetch` fills a buffer of width x height x 4 bytes with it when asked.
  void set_device_picture(std::function<void(std::span<std::uint8_t>)> fetch);
  /// True while the device's picture is newer than the CPU pixels (no upload due).
  bool device_picture_newer() const { return static_cast<bool>(fetch_); }
  /// True once the CPU pixels exist (they are made on the first look).
  bool has_cpu_pixels() const { return !pixels_.empty() && !fetch_; }
  /// Marks the pixels changed so the device copy is refreshed before the next use.
  void apply() { ++revision_; }
  /// Frees the pixels and the device copy; the texture is empty afterwards.
  void release();

  /// Grows by one with every apply(); backends compare it with their upload.
  std::uint64_t revision() const { return revision_; }
  /// Set by a render-target camera each time it draws into this texture.
  bool drawn_on_device() const { return drawn_on_device_; }

  /// The device may give it mipmaps when it is drawn smaller (off for text atlases,
  /// drawn at their own size).
  bool mipmaps = true;

  /// The backend's device copy (an opaque handle with its own deleter).
  std::shared_ptr<void> device;
  std::uint64_t device_revision = 0;

 private:
  friend class Renderer;
  void ensure_pixels() const;

  int width_ = 0;
  int height_ = 0;
  // Made on the first look (see ensure_pixels); a cache of the picture, not its state.
  mutable std::vector<std::uint8_t> pixels_;
  mutable std::function<void(std::span<std::uint8_t>)> fetch_;
  std::uint64_t revision_ = 1;
  bool drawn_on_device_ = false;
};

}  // namespace motor
