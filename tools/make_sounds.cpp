// Writes the game's sounds into a folder (assets/sounds by default): mono, 22050 Hz,
// 16-bit WAV. Every sample comes from fixed formulas and a seeded noise generator,
// so running it again gives the same bytes; a test holds the checked-in files to that.
//
//   busao_make_sounds [OUTPUT_DIR]
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = std::numbers::pi;
constexpr double kPeak = 0.8;  // loudest sample of every sound, of full scale

using Samples = std::vector<double>;

/// xorshift32: the same noise on every machine, unlike std::rand.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1) {}
  double next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<double>(state_) / 2147483647.5 - 1.0;  // -1..1
  }

 private:
  std::uint32_t state_;
};

/// A two-pole band-pass (constant peak gain) for shaping noise into hisses.
class BandPass {
 public:
  BandPass(double centre_hz, double q) {
    const double w = 2 * kPi * centre_hz / kRate;
    const double alpha = std::sin(w) / (2 * q);
    const double a0 = 1 + alpha;
    b0_ = alpha / a0;
    b2_ = -alpha / a0;
    a1_ = -2 * std::cos(w) / a0;
    a2_ = (1 - alpha) / a0;
  }
  double operator()(double x) {
    const double y = b0_ * x + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
  }

 private:
  double b0_, b2_, a1_, a2_;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

/// One-pole low-pass.
class LowPass {
 public:
  explicit LowPass(double cutoff_hz) : k_(1 - std::exp(-2 * kPi * cutoff_hz / kRate)) {}
  double operator()(double x) { return y_ += k_ * (x - y_); }

 private:
  double k_;
  double y_ = 0;
};

int frames_of(double seconds) { return static_cast<int>(std::lround(seconds * kRate)); }

/// Rises over `attack` seconds, holds, and falls over `release` seconds to the end.
double envelope(double t, double length, double attack, double release) {
  if (t < attack) return t / attack;
  if (t > length - release) return std::max(0.0, (length - t) / release);
  return 1;
}

/// Idle of a six-cylinder diesel at 800 rpm: three firings per turn, 40 Hz. The loop
/// is 0.5 s, a whole number of firings, so it repeats without a seam; a vehicle sets
/// its player's pitch to rpm / 800 to follow the engine.
Samples diesel_engine_loop() {
  constexpr double kFiringHz = 40;
  const int n = frames_of(0.5);
  Noise noise(0xD1E5E1u);
  LowPass rumble(900);
  Samples out(static_cast<std::size_t>(n));
  // Two passes: the filter settles in the first, so the second ends where it begins.
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < n; ++i) {
      const double t = static_cast<double>(i) / kRate;
      const double phase = std::fmod(t * kFiringHz, 1.0);
      // Each firing: a sharp knock that dies within the cycle.
      const double pulse = std::exp(-phase * 9.0);
      double tone = 0;
      for (int h = 1; h <= 8; ++h) tone += std::sin(2 * kPi * kFiringHz * h * t + h * 0.7) / h;
      // One cylinder a little stronger: the half-order wobble of a real engine (20 Hz).
      const double wobble = 0.25 * std::sin(2 * kPi * kFiringHz / 2 * t);
      const double knock = rumble(noise.next()) * pulse * 2.5;
      out[static_cast<std::size_t>(i)] = 0.55 * tone * (0.6 + 0.4 * pulse) + wobble + knock;
    }
  }
  return out;
}

/// The door's air ram: a burst of hiss that thins out, then the thud of the stop.
Samples door_air() {
  const double length = 0.9;
  const int n = frames_of(length);
  Noise noise(0xA1D00Bu);
  BandPass hiss_low(2500, 0.7), hiss_high(6000, 1.2);
  Samples out(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double x = noise.next();
    const double hiss = (hiss_low(x) + 0.6 * hiss_high(x)) * envelope(t, 0.75, 0.015, 0.45);
    const double thud_t = t - 0.72;
    const double thud = thud_t >= 0 ? std::sin(2 * kPi * 70 * thud_t) * std::exp(-thud_t * 30) * 0.8 : 0;
    out[static_cast<std::size_t>(i)] = hiss + thud;
  }
  return out;
}

/// The relay of the turn signal: one short tick.
Samples turn_signal_click() {
  const int n = frames_of(0.04);
  Noise noise(0xC11C4u);
  BandPass body(3200, 3);
  Samples out(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double decay = std::exp(-t * 220);
    const double ring = std::sin(2 * kPi * 1800 * t) + 0.5 * std::sin(2 * kPi * 4100 * t);
    out[static_cast<std::size_t>(i)] = (ring * 0.6 + body(noise.next()) * 2.0) * decay;
  }
  return out;
}

/// An air horn: two reedy notes a minor third apart, sounding together.
Samples horn() {
  const double length = 0.8;
  const int n = frames_of(length);
  const double notes[] = {311.13, 369.99};  // E flat 4 and F sharp 4
  LowPass mellow(3000);
  Samples out(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    double x = 0;
    for (double f : notes)
      for (int h = 1; f * h < kRate / 2.5; ++h) x += std::sin(2 * kPi * f * h * t) / h;  // a band-limited saw
    out[static_cast<std::size_t>(i)] = mellow(x) * envelope(t, length, 0.03, 0.1);
  }
  return out;
}

/// Air let out of the brakes: a sharp, high hiss that dies away.
Samples brake_hiss() {
  const double length = 0.7;
  const int n = frames_of(length);
  Noise noise(0xB4A4Eu);
  BandPass hiss(5000, 0.9);
  Samples out(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double attack = std::min(1.0, t / 0.005);
    out[static_cast<std::size_t>(i)] =
        hiss(noise.next()) * attack * std::exp(-t * 6) * envelope(t, length, 0.001, 0.05);
  }
  return out;
}

/// A notification: two bell notes, high then low.
Samples chime() {
  const double length = 0.6;
  const int n = frames_of(length);
  struct Strike {
    double at, hz;
  };
  const Strike strikes[] = {{0.0, 659.26}, {0.18, 523.25}};                         // E5, C5
  const double partials[][2] = {{1.0, 1.0}, {2.0, 0.4}, {2.76, 0.25}, {5.4, 0.1}};  // ratio, level
  Samples out(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    double x = 0;
    for (const Strike& s : strikes) {
      const double u = t - s.at;
      if (u < 0) continue;
      for (const auto& p : partials) x += p[1] * std::sin(2 * kPi * s.hz * p[0] * u) * std::exp(-u * (5 + 3 * p[0]));
    }
    out[static_cast<std::size_t>(i)] = x * envelope(t, length, 0.002, 0.05);
  }
  return out;
}

/// A loop of `length` seconds from a sound made `length` + `fade` long: its last `fade`
/// seconds are faded into its first, so the end runs on into the beginning.
Samples seamless(const Samples& made, double fade) {
  const std::size_t f = static_cast<std::size_t>(frames_of(fade));
  const std::size_t n = made.size() - f;
  Samples out(made.begin(), made.begin() + static_cast<std::ptrdiff_t>(n));
  for (std::size_t i = 0; i < f; ++i) {
    const double w = static_cast<double>(i) / static_cast<double>(f);
    out[i] = made[i] * w + made[n + i] * (1 - w);
  }
  return out;
}

/// Tyres rolling on asphalt: a low roar with the tread's hum. A 1 s loop; a vehicle
/// raises its volume and pitch with speed.
Samples tyre_roll() {
  const double fade = 0.1;
  const int n = frames_of(1.0 + fade);
  Noise noise(0x7E5E1u);
  LowPass roar(350);
  BandPass tread(180, 2.0);
  Samples out(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double x = noise.next();
    const double hum = 0.3 * std::sin(2 * kPi * 90 * t) * (0.7 + 0.3 * std::sin(2 * kPi * 3 * t));
    out[static_cast<std::size_t>(i)] = roar(x) * 3.0 + tread(x) * 1.5 + hum;
  }
  return seamless(out, fade);
}

/// Tyres sliding: a rubbery squeal that wavers about 1.1 kHz over a scrubbing hiss. A
/// 0.5 s loop; its volume follows the slip.
Samples tyre_squeal() {
  const double fade = 0.05;
  const int n = frames_of(0.5 + fade);
  Noise noise(0x5C3A1u);
  BandPass scrub(2200, 1.5);
  Samples out(static_cast<std::size_t>(n));
  double phase = 0;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double hz = 1100 + 60 * std::sin(2 * kPi * 6 * t) + 25 * std::sin(2 * kPi * 17 * t);
    phase += 2 * kPi * hz / kRate;
    const double tone = std::sin(phase) + 0.35 * std::sin(2 * phase + 0.4) + 0.15 * std::sin(3 * phase + 1.1);
    out[static_cast<std::size_t>(i)] = tone + scrub(noise.next()) * 1.2;
  }
  return seamless(out, fade);
}

/// Air past the body: a broad rush with slow gusts. A 2 s loop; its volume follows
/// the speed.
Samples wind() {
  const double fade = 0.2;
  const double length = 2.0;
  const int n = frames_of(length + fade);
  Noise noise(0x3141Du);
  BandPass low(450, 0.6), high(1400, 0.8);
  Samples out(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double x = noise.next();
    // Whole cycles over the loop, so the gusts join up too.
    const double gust = 0.75 + 0.25 * std::sin(2 * kPi * t / length) * std::sin(2 * kPi * 1.5 * t / length);
    out[static_cast<std::size_t>(i)] = (low(x) + 0.5 * high(x)) * gust;
  }
  return seamless(out, fade);
}

/// A knock of metal and plastic: a deep thump, a crunch and a short ring of panels.
Samples impact() {
  const double length = 0.8;
  const int n = frames_of(length);
  Noise noise(0x1A3ACu);
  BandPass crunch(1800, 0.8);
  LowPass body(250);
  const double panels[][2] = {{420, 0.3}, {713, 0.2}, {1187, 0.12}};  // Hz, level
  Samples out(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double x = noise.next();
    const double thump = std::sin(2 * kPi * (55 + 40 * std::exp(-t * 25)) * t) * std::exp(-t * 9);
    const double grit = crunch(x) * std::exp(-t * 18) * 2.5 + body(x) * std::exp(-t * 12) * 4.0;
    double ring = 0;
    for (const auto& p : panels) ring += p[1] * std::sin(2 * kPi * p[0] * t) * std::exp(-t * 7);
    out[static_cast<std::size_t>(i)] = (thump + grit + ring) * envelope(t, length, 0.001, 0.1);
  }
  return out;
}

void put_u32(std::string& s, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void put_u16(std::string& s, std::uint16_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>(v >> 8));
}

/// Scales to kPeak and writes 16-bit mono PCM.
bool write_wav(const std::filesystem::path& file, const Samples& samples) {
  double peak = 0;
  for (double x : samples) peak = std::max(peak, std::abs(x));
  const double scale = peak > 0 ? kPeak / peak : 0;
  std::string data;
  for (double x : samples) {
    const long v = std::lround(std::clamp(x * scale, -1.0, 1.0) * 32767);
    put_u16(data, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
  }
  std::string out = "RIFF";
  put_u32(out, static_cast<std::uint32_t>(36 + data.size()));
  out += "WAVEfmt ";
  put_u32(out, 16);
  put_u16(out, 1);  // PCM
  put_u16(out, 1);  // mono
  put_u32(out, kRate);
  put_u32(out, kRate * 2);  // bytes per second
  put_u16(out, 2);          // bytes per frame
  put_u16(out, 16);         // bits per sample
  out += "data";
  put_u32(out, static_cast<std::uint32_t>(data.size()));
  out += data;
  std::ofstream f(file, std::ios::binary | std::ios::trunc);
  f.write(out.data(), static_cast<std::streamsize>(out.size()));
  return static_cast<bool>(f);
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path dir = argc > 1 ? argv[1] : BUSAO_SOURCE_SOUNDS;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  const struct {
    const char* file;
    Samples (*make)();
  } sounds[] = {
      {"diesel_engine_loop.wav", diesel_engine_loop},
      {"door_air.wav", door_air},
      {"turn_signal_click.wav", turn_signal_click},
      {"horn.wav", horn},
      {"brake_hiss.wav", brake_hiss},
      {"chime.wav", chime},
      {"tyre_roll.wav", tyre_roll},
      {"tyre_squeal.wav", tyre_squeal},
      {"wind.wav", wind},
      {"impact.wav", impact},
  };
  for (const auto& s : sounds) {
    if (!write_wav(dir / s.file, s.make())) {
      std::fprintf(stderr, "busao_make_sounds: cannot write %s\n", (dir / s.file).c_str());
      return 1;
    }
  }
  return 0;
}
