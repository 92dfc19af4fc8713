#pragma once
#include <filesystem>
#include <string>

#include "engine/scene/load_context.hpp"

namespace motor {

/// Reads and parses a JSON file; a syntax error names the file, line and column.
Json read_json_file(const std::filesystem::path& file, const std::string& shown_name);
/// Parses a file's text that is already read; errors as read_json_file's.
Json parse_json_text(const std::string& text, const std::string& shown_name);

}  // namespace motor
