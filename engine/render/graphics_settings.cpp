#include "engine/render/graphics_settings.hpp"

#include <nlohmann/json.hpp>

#include "engine/storage/files.hpp"

namespace motor {

namespace {
// Far more than the record ever takes; a bigger file is not ours.
constexpr std::size_t kMaxFileBytes = 64 * 1024;
}  // namespace

std::string graphics_settings_text(const GraphicsSettings& s) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  if (s.resolution) {
    j["width"] = s.resolution->width;
    j["height"] = s.resolution->height;
    j["fullscreen"] = s.resolution->fullscreen;
  }
  if (s.quality) j["quality"] = *s.quality;
  return j.dump(2) + "\n";
}

std::optional<GraphicsSettings> parse_graphics_settings(std::string_view text, std::string& why) {
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    why = "not a settings record";
    return std::nullopt;
  }
  const auto whole = [&](const char* key) -> std::optional<int> {
    auto it = j.find(key);
    if (it == j.end()) return std::nullopt;
    if (!it->is_number_integer()) throw std::string(key) + " is not a whole number";
    const auto v = it->get<long long>();
    if (v < 0 || v > 100000) throw std::string(key) + " is out of range";
    return static_cast<int>(v);
  };
  try {
    GraphicsSettings s;
    const auto width = whole("width");
    const auto height = whole("height");
    if (width.has_value() != height.has_value()) throw std::string("a size needs both width and height");
    if (width) {
      if (*width == 0 || *height == 0) throw std::string("a size of 0");
      bool fullscreen = false;
      if (auto it = j.find("fullscreen"); it != j.end()) {
        if (!it->is_boolean()) throw std::string("fullscreen is not true or false");
        fullscreen = it->get<bool>();
      }
      s.resolution = ResolutionRequest{*width, *height, fullscreen};
    }
    s.quality = whole("quality");
    return s;
  } catch (const std::string& reason) {
    why = reason;
    return std::nullopt;
  }
}

GraphicsSettingsKeeper::GraphicsSettingsKeeper(Renderer& renderer, Log& log, std::filesystem::path directory)
    : renderer_(renderer), log_(log), directory_(std::move(directory)) {
  kept_ = current();
}

GraphicsSettings GraphicsSettingsKeeper::current() const {
  GraphicsSettings s;
  s.resolution = renderer_.chosen_resolution();
  s.quality = renderer_.quality_level();
  return s;
}

std::optional<GraphicsSettings> GraphicsSettingsKeeper::restore(bool with_resolution) {
  const FileRead read = read_file(file(), kMaxFileBytes);
  if (read.missing()) return std::nullopt;
  std::string why;
  std::optional<GraphicsSettings> s;
  if (read.ok()) s = parse_graphics_settings(read.text(), why);
  if (!s) {
    log_.error(file().string() + ": graphics settings ignored (" + (read.ok() ? why : read.error) + ")");
    return std::nullopt;
  }
  if (s->quality) renderer_.set_quality_level(*s->quality, true);
  if (with_resolution && s->resolution)
    renderer_.request_resolution(s->resolution->width, s->resolution->height, s->resolution->fullscreen);
  accept_current();
  // What the file held stays the record, even where the command line overrode it.
  if (!with_resolution) kept_.resolution = s->resolution;
  return s;
}

void GraphicsSettingsKeeper::accept_current() {
  const GraphicsSettings now = current();
  if (now.quality) kept_.quality = now.quality;
  if (now.resolution) kept_.resolution = now.resolution;
}

void GraphicsSettingsKeeper::end_of_frame(World&) {
  GraphicsSettings now = current();
  if (!now.resolution) now.resolution = kept_.resolution;
  if (now == kept_) return;
  kept_ = now;
  std::error_code ec;
  std::filesystem::create_directories(directory_, ec);
  if (ec) {
    log_.error(directory_.string() + ": cannot keep the graphics settings (" + ec.message() + ")");
    return;
  }
  if (auto error = replace_file_atomically(file(), graphics_settings_text(now))) log_.error(*error);
}

}  // namespace motor
