#include "engine/render/texture.hpp"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <stb_image.h>

#include "engine/render/renderer.hpp"

namespace motor {

namespace {
std::uint8_t to_byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

Texture::Texture(int width, int height, PixelFormat format)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), format_(format) {}

void Texture::ensure_pixels() const {
  const std::size_t size = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * channels();
  const bool fresh = pixels_.size() != size;  // never made, or freed
  if (fresh) pixels_.assign(size, 0);
  if (fetch_) {
    // Cleared first: a fetch that looks at the pixels must not fetch again.
    auto fetch = std::move(fetch_);
    fetch_ = nullptr;
    source_ = nullptr;
    if (size) fetch(pixels_);
  } else if (source_ && fresh && size) {
    source_(pixels_);
  }
}

void Texture::set_pixel_source(std::function<void(std::span<std::uint8_t>)> make) {
  pixels_.clear();
  pixels_.shrink_to_fit();
  fetch_ = nullptr;
  source_ = std::move(make);
}

void Texture::set_device_picture(std::function<void(std::span<std::uint8_t>)> fetch) { fetch_ = std::move(fetch); }

void Texture::free_cpu_pixels(std::function<void(std::span<std::uint8_t>)> fetch) {
  pixels_.clear();
  pixels_.shrink_to_fit();
  fetch_ = source_ ? nullptr : std::move(fetch);
}

std::shared_ptr<Texture> Texture::load_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  auto encoded = std::make_shared<const std::vector<unsigned char>>(std::istreambuf_iterator<char>(in),
                                                                    std::istreambuf_iterator<char>());
  int w = 0, h = 0, channels = 0;
  // Decoded now, so a broken file is refused when it loads; the file's bytes are kept
  // to decode it again after the device has taken it and the pixels were freed.
  stbi_uc* data = in ? stbi_load_from_memory(encoded->data(), static_cast<int>(encoded->size()), &w, &h, &channels, 4)
                     : nullptr;
  if (!data)
    throw std::runtime_error("cannot read image \"" + file.string() + "\": " + (in ? stbi_failure_reason() : "no such file"));
  auto t = std::make_shared<Texture>(w, h);
  auto px = t->pixels();
  std::copy(data, data + px.size(), px.begin());
  stbi_image_free(data);
  t->source_ = [encoded, w, h](std::span<std::uint8_t> out) {
    int dw = 0, dh = 0, comp = 0;
    stbi_uc* again = stbi_load_from_memory(encoded->data(), static_cast<int>(encoded->size()), &dw, &dh, &comp, 4);
    if (again && dw == w && dh == h) std::memcpy(out.data(), again, std::min(out.size(), static_cast<std::size_t>(w) * h * 4));
    stbi_image_free(again);
  };
  t->free_after_upload = true;
  return t;
}

Color Texture::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  ensure_pixels();
  const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * channels()];
  if (format_ == PixelFormat::R8) return {1, 1, 1, p[0] / 255.0f};
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture::set_pixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  ensure_pixels();
  source_ = nullptr;
  std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * channels()];
  if (format_ == PixelFormat::R8) {
    p[0] = to_byte(c.a);
    return;
  }
  p[0] = to_byte(c.r);
  p[1] = to_byte(c.g);
  p[2] = to_byte(c.b);
  p[3] = to_byte(c.a);
}

void Texture::fill(Color c) {
  fetch_ = nullptr;  // every pixel is overwritten: nothing to read back or decode
  source_ = nullptr;
  ensure_pixels();
  if (format_ == PixelFormat::R8) {
    std::fill(pixels_.begin(), pixels_.end(), to_byte(c.a));
    return;
  }
  const std::uint8_t px[4] = {to_byte(c.r), to_byte(c.g), to_byte(c.b), to_byte(c.a)};
  for (std::size_t i = 0; i < pixels_.size(); i += 4) std::copy(px, px + 4, &pixels_[i]);
}

void Texture::read_pixels(const Renderer& renderer, PixelRect rect, int dest_x, int dest_y) {
  // Clip the source to the target and the destination to this texture.
  const Texture* source = renderer.current_target();
  const Vec2 target = source ? Vec2(source->width(), source->height()) : renderer.screen_size();
  const int tw = static_cast<int>(target.x), th = static_cast<int>(target.y);
  int x0 = std::max(rect.x, 0), y0 = std::max(rect.y, 0);
  int x1 = std::min(rect.x + rect.width, tw), y1 = std::min(rect.y + rect.height, th);
  dest_x += x0 - rect.x;
  dest_y += y0 - rect.y;
  if (dest_x < 0) { x0 -= dest_x; dest_x = 0; }
  if (dest_y < 0) { y0 -= dest_y; dest_y = 0; }
  x1 = std::min(x1, x0 + (width_ - dest_x));
  y1 = std::min(y1, y0 + (height_ - dest_y));
  if (x1 <= x0 || y1 <= y0) return;
  const PixelRect clipped{x0, y0, x1 - x0, y1 - y0};
  // Device copies are of colour pictures; a coverage texture takes the alpha below.
  if (format_ == PixelFormat::Rgba8 && renderer.backend().copy_to_texture(renderer, clipped, *this, dest_x, dest_y))
    return;
  ensure_pixels();
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(clipped.width) * clipped.height * 4);
  renderer.backend().read_pixels(renderer, clipped, buffer.data());
  for (int row = 0; row < clipped.height; ++row) {
    const auto* from = &buffer[static_cast<std::size_t>(row) * clipped.width * 4];
    auto* to = &pixels_[(static_cast<std::size_t>(dest_y + row) * width_ + dest_x) * channels()];
    if (format_ == PixelFormat::R8) {
      for (int x = 0; x < clipped.width; ++x) to[x] = from[x * 4 + 3];
      continue;
    }
    std::copy(from, from + clipped.width * 4, to);
  }
}

void Texture::release() {
  fetch_ = nullptr;
  source_ = nullptr;
  pixels_.clear();
  pixels_.shrink_to_fit();
  width_ = height_ = 0;
  device.reset();
  ++revision_;
}

}  // namespace motor
