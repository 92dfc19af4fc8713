#pragma once
// Reading the game's JSON files: scenes, templates, the build list, script lines.
// Every file is outside input, so the reader refuses what the game must not take,
// each with the file, line and column: text that is not JSON, trailing text after
// the value, a NUL byte, a number beyond a double, a key given twice in one object,
// and lists and objects nested deeper than kMaxJsonDepth.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/scene/load_context.hpp"

namespace motor {

/// Lists and objects inside one another, at most. The game's own files need under 20.
inline constexpr std::size_t kMaxJsonDepth = 64;

/// A text that is not a JSON value the game takes; what() is "name:line:column: reason".
class JsonTextError : public SceneError {
 public:
  JsonTextError(const std::string& shown_name, std::size_t line, std::size_t column, const std::string& reason);
  std::size_t line() const { return line_; }
  std::size_t column() const { return column_; }
  /// The reason alone, without the place.
  const std::string& reason() const { return reason_; }

 private:
  std::size_t line_, column_;
  std::string reason_;
};

/// Reads a file's text whole; a file that cannot be read names the file.
std::string read_text_file(const std::filesystem::path& file, const std::string& shown_name);
/// Reads and parses a JSON file; errors as parse_json_text's, and a file that cannot
/// be read names the file.
Json read_json_file(const std::filesystem::path& file, const std::string& shown_name);
/// Parses a file's text that is already read. Throws JsonTextError.
Json parse_json_text(std::string_view text, const std::string& shown_name);
/// Parses one value cut from a file's text, found `depth` lists and objects deep in
/// it, so that the depth limit counts as in a parse of the whole. Throws
/// JsonTextError placed within the piece.
Json parse_json_piece(std::string_view piece, const std::string& shown_name, std::size_t depth);

}  // namespace motor
