#pragma once
// The player's last window size and quality level, kept in the data directory
// ("settings.json") and put back at the next start, as a game's settings are.
//
// The keeper watches the renderer: when the game asks for another resolution or
// quality level, the file is replaced whole at the end of that frame. A damaged or
// unreadable file is one log line and changes nothing; the defaults stand.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/world.hpp"
#include "engine/render/renderer.hpp"

namespace motor {

struct GraphicsSettings {
  std::optional<ResolutionRequest> resolution;  ///< the last size asked for
  std::optional<int> quality;                   ///< index into the quality levels
  friend bool operator==(const GraphicsSettings&, const GraphicsSettings&) = default;
};

/// The file's text: { "width": 1280, "height": 720, "fullscreen": false, "quality": 2 }.
std::string graphics_settings_text(const GraphicsSettings& settings);
/// Reads that text; nothing and the reason in `why` when it is not such a record
/// (not JSON, a value of the wrong type, a size of 0 or less, a negative level).
std::optional<GraphicsSettings> parse_graphics_settings(std::string_view text, std::string& why);

class GraphicsSettingsKeeper : public System {
 public:
  static constexpr const char* kFileName = "settings.json";

  /// `directory` is the data directory; it is made when the file is first written.
  GraphicsSettingsKeeper(Renderer& renderer, Log& log, std::filesystem::path directory);

  std::filesystem::path file() const { return directory_ / kFileName; }
  /// Reads the file and applies what it holds (the resolution only when
  /// `with_resolution`); what was read, or nothing when there is no usable file.
  std::optional<GraphicsSettings> restore(bool with_resolution = true);
  /// Takes the renderer's present state as already kept (after command-line
  /// overrides, which are not the player's choice and are not written).
  void accept_current();
  /// The renderer's present choice.
  GraphicsSettings current() const;

  /// Writes the file when the choice changed during the frame.
  void end_of_frame(World& world) override;

 private:
  Renderer& renderer_;
  Log& log_;
  std::filesystem::path directory_;
  GraphicsSettings kept_;
};

}  // namespace motor
