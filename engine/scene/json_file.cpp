#include "engine/scene/json_file.hpp"

#include <fstream>
#include <sstream>

namespace motor {

Json read_json_file(const std::filesystem::path& file, const std::string& shown_name) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw SceneError(shown_name + ": cannot read the file");
  std::stringstream buffer;
  buffer << in.rdbuf();
  return parse_json_text(buffer.str(), shown_name);
}

Json parse_json_text(const std::string& text, const std::string& shown_name) {
  try {
    return Json::parse(text);
  } catch (const Json::parse_error& e) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i + 1 < e.byte && i < text.size(); ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    std::string what = e.what();
    // Keep nlohmann's reason, drop its own position prefix.
    if (auto pos = what.find(": syntax error"); pos != std::string::npos) what = what.substr(pos + 2);
    throw SceneError(shown_name + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + what);
  }
}

}  // namespace motor
