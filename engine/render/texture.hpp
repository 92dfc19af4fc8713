#pragma once
// A picture: RGBA8 pixels (or one coverage byte a pixel, for text) kept on the CPU,
// uploaded to the graphics device when the renderer next uses it after apply(). Rows run top to bottom, pixel (0, 0) is the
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

/// How a texture keeps its pixels.
enum class PixelFormat {
  Rgba8,  ///< four bytes a pixel: r, g, b, a
  R8,     ///< one byte a pixel, drawn as white with that byte as its alpha (text atlases)
};

class Texture {
 public:
  Texture() = default;
  /// A texture of `width` x `height` pixels, all transparent black.
  Texture(int width, int height, PixelFormat format = PixelFormat::Rgba8);
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  static std::shared_ptr<Texture> create(int width, int height, PixelFormat format = PixelFormat::Rgba8) {
    return std::make_shared<Texture>(width, height, format);
  }
  /// Reads a PNG or JPEG file; throws std::runtime_error naming the file when it cannot.
  static std::shared_ptr<Texture> load_file(const std::filesystem::path& file);

  int width() const { return width_; }
  int height() const { return height_; }
  /// False after release().
  bool valid() const { return width_ > 0 && height_ > 0; }
  PixelFormat format() const { return format_; }
  /// Bytes per pixel: 4 for Rgba8, 1 for R8.
  int channels() const { return format_ == PixelFormat::R8 ? 1 : 4; }

  /// channels() bytes per pixel (r, g, b, a; or the alpha alone), row after row from
  /// the top. Reads the device's picture back first when it holds a newer one.
  std::span<std::uint8_t> pixels() {
    ensure_pixels();
    source_ = nullptr;  // they may change: the source no longer makes this picture
    return pixels_;
  }
  std::span<const std::uint8_t> pixels() const {
    ensure_pixels();
    return pixels_;
  }
  /// An R8 texture's pixels read as white with their byte as alpha, and keep only
  /// the alpha of what is set.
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
  /// `fetch` fills a buffer of width x height x channels() bytes with it when asked.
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
  /// A picture that is drawn rather than looked at (an image file, a model's texture,
  /// a text atlas): once a backend holds it, the CPU pixels are freed and read back
  /// from the device on the next look. Off for pictures that code keeps changing.
  bool free_after_upload = false;

  /// The pixels are made by `make` (given width x height x channels() bytes) on the
  /// first look instead of now, and made again whenever they were freed: a picture
  /// decoded from its file only when it is drawn or looked at. Writing to the pixels
  /// (pixels(), set_pixel, fill) lets go of the source.
  void set_pixel_source(std::function<void(std::span<std::uint8_t>)> make);
  bool has_pixel_source() const { return static_cast<bool>(source_); }

  /// For backends: the device holds this picture; frees the CPU pixels, which the
  /// pixel source makes again when they are next looked at, or else `fetch` (as for
  /// set_device_picture) reads back from the device.
  void free_cpu_pixels(std::function<void(std::span<std::uint8_t>)> fetch);

  /// The backend's device copy (an opaque handle with its own deleter).
  std::shared_ptr<void> device;
  std::uint64_t device_revision = 0;

 private:
  friend class Renderer;
  void ensure_pixels() const;

  int width_ = 0;
  int height_ = 0;
  PixelFormat format_ = PixelFormat::Rgba8;
  // Made on the first look (see ensure_pixels); a cache of the picture, not its state.
  mutable std::vector<std::uint8_t> pixels_;
  mutable std::function<void(std::span<std::uint8_t>)> fetch_;
  mutable std::function<void(std::span<std::uint8_t>)> source_;
  std::uint64_t revision_ = 1;
  bool drawn_on_device_ = false;
};

}  // namespace motor
