#include "engine/render/png_writer.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include <zlib.h>

namespace motor {

namespace {

constexpr std::size_t kChunkBytes = 64 * 1024;  // compressed bytes per IDAT chunk
constexpr int kCompression = 6;                 // zlib's level: its usual balance of size and time
constexpr int kFilters = 5;                     // none, sub, up, average, Paeth

void put_u32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8);
  p[3] = static_cast<std::uint8_t>(v);
}

bool write_chunk(std::ofstream& out, const char (&type)[5], const std::uint8_t* data, std::size_t size) {
  std::uint8_t head[8];
  put_u32(head, static_cast<std::uint32_t>(size));
  std::memcpy(head + 4, type, 4);
  uLong crc = crc32(0L, head + 4, 4);
  if (size) crc = crc32(crc, data, static_cast<uInt>(size));
  std::uint8_t tail[4];
  put_u32(tail, static_cast<std::uint32_t>(crc));
  out.write(reinterpret_cast<const char*>(head), 8);
  if (size) out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  out.write(reinterpret_cast<const char*>(tail), 4);
  return static_cast<bool>(out);
}

int paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Row `row` filtered with `type` into out[1..], the type in out[0]; `prev` is the row
// above (null for the first). a, b, c: the byte of the pixel to the left, above, above left.
void filter_row(int type, const std::uint8_t* row, const std::uint8_t* prev, std::size_t n, std::uint8_t* out) {
  out[0] = static_cast<std::uint8_t>(type);
  for (std::size_t i = 0; i < n; ++i) {
    const int a = i >= 4 ? row[i - 4] : 0;
    const int b = prev ? prev[i] : 0;
    const int c = prev && i >= 4 ? prev[i - 4] : 0;
    int predicted = 0;
    switch (type) {
      case 1: predicted = a; break;
      case 2: predicted = b; break;
      case 3: predicted = (a + b) >> 1; break;
      case 4: predicted = paeth(a, b, c); break;
      default: break;
    }
    out[i + 1] = static_cast<std::uint8_t>(row[i] - predicted);
  }
}

// The filter whose bytes, read as signed, sum smallest: the usual guess at the one that
// compresses best.
const std::uint8_t* best_filtered(const std::uint8_t* row, const std::uint8_t* prev, std::size_t n,
                                  std::vector<std::uint8_t>& scratch) {
  const std::size_t stride = n + 1;
  std::size_t best = 0;
  unsigned long best_cost = ~0UL;
  for (int type = 0; type < kFilters; ++type) {
    std::uint8_t* out = &scratch[static_cast<std::size_t>(type) * stride];
    filter_row(type, row, prev, n, out);
    unsigned long cost = 0;
    for (std::size_t i = 1; i < stride; ++i) cost += static_cast<unsigned long>(std::abs(static_cast<std::int8_t>(out[i])));
    if (cost < best_cost) {
      best_cost = cost;
      best = static_cast<std::size_t>(type);
    }
  }
  return &scratch[best * stride];
}

bool write_all(std::ofstream& out, int width, int height, int band, const PngRows& rows) {
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  out.write(reinterpret_cast<const char*>(kSignature), sizeof kSignature);
  std::uint8_t header[13];
  put_u32(header, static_cast<std::uint32_t>(width));
  put_u32(header + 4, static_cast<std::uint32_t>(height));
  header[8] = 8;   // bits per channel
  header[9] = 6;   // RGBA
  header[10] = 0;  // deflate
  header[11] = 0;  // adaptive filters
  header[12] = 0;  // not interlaced
  if (!write_chunk(out, "IHDR", header, sizeof header)) return false;

  z_stream z{};
  if (deflateInit(&z, kCompression) != Z_OK) return false;
  const std::size_t n = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> scratch(kFilters * (n + 1));
  std::vector<std::uint8_t> chunk(kChunkBytes);
  z.next_out = chunk.data();
  z.avail_out = static_cast<uInt>(chunk.size());
  bool ok = true;
  // Feeds `size` bytes (none and `flush` Z_FINISH at the end), writing each full chunk.
  const auto feed = [&](const std::uint8_t* data, std::size_t size, int flush) {
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
    for (;;) {
      const int r = deflate(&z, flush);
      if (r == Z_STREAM_ERROR) return false;
      const bool full = z.avail_out == 0;
      if (full || r == Z_STREAM_END) {
        if (!write_chunk(out, "IDAT", chunk.data(), chunk.size() - z.avail_out)) return false;
        z.next_out = chunk.data();
        z.avail_out = static_cast<uInt>(chunk.size());
      }
      if (r == Z_STREAM_END) return true;
      if (flush != Z_FINISH && z.avail_in == 0 && !full) return true;
    }
  };
  // The last row of the band before: the filters of a band's first row look at it.
  std::vector<std::uint8_t> above(n);
  for (int first = 0; first < height && ok; first += band) {
    const int count = std::min(band, height - first);
    const std::uint8_t* rows_of_band = rows(first, count);
    ok = rows_of_band != nullptr;
    for (int i = 0; i < count && ok; ++i) {
      const std::uint8_t* row = rows_of_band + static_cast<std::size_t>(i) * n;
      const std::uint8_t* prev = i > 0 ? row - n : (first > 0 ? above.data() : nullptr);
      ok = feed(best_filtered(row, prev, n, scratch), n + 1, Z_NO_FLUSH);
    }
    if (ok) std::memcpy(above.data(), rows_of_band + static_cast<std::size_t>(count - 1) * n, n);
  }
  ok = ok && feed(nullptr, 0, Z_FINISH);
  deflateEnd(&z);
  return ok && write_chunk(out, "IEND", nullptr, 0);
}

}  // namespace

bool write_png(const std::filesystem::path& file, int width, int height, std::span<const std::uint8_t> rgba) {
  if (width <= 0 || height <= 0) return false;
  if (rgba.size() / 4 / static_cast<std::size_t>(width) < static_cast<std::size_t>(height)) return false;
  const std::size_t n = static_cast<std::size_t>(width) * 4;
  return write_png(file, width, height, height,
                   [&](int first, int) { return rgba.data() + static_cast<std::size_t>(first) * n; });
}

bool write_png(const std::filesystem::path& file, int width, int height, int band, const PngRows& rows) {
  // A PNG row of more than 2^31 bytes, or a picture of none, is not ours to write.
  if (width <= 0 || height <= 0 || width > (1 << 28) || height > (1 << 28) || band <= 0 || !rows) return false;
  bool ok = false;
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    ok = write_all(out, width, height, band, rows);
    out.close();
    ok = ok && !out.fail();
  }
  if (!ok) {
    std::error_code ec;
    std::filesystem::remove(file, ec);  // half a picture is no picture
  }
  return ok;
}

}  // namespace motor
