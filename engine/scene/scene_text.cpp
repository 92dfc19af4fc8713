#include "engine/scene/scene_text.hpp"

#include <algorithm>

#include "engine/scene/json_file.hpp"

namespace motor {

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

/// Skips white space from `i`; the index of the next other character.
std::size_t skip_space(const std::string& t, std::size_t i) {
  while (i < t.size() && is_space(t[i])) ++i;
  return i;
}

/// The end (one past the closing quote) of the string starting at `i`, or npos.
std::size_t string_end(const std::string& t, std::size_t i) {
  for (++i; i < t.size(); ++i) {
    if (t[i] == '\\') {
      ++i;
    } else if (t[i] == '"') {
      return i + 1;
    }
  }
  return std::string::npos;
}

/// The end of the JSON value starting at `i` (its brackets balanced), or npos. Only
/// the shape is scanned; the parse of the piece checks the rest.
std::size_t value_end(const std::string& t, std::size_t i) {
  if (i >= t.size()) return std::string::npos;
  if (t[i] == '"') return string_end(t, i);
  if (t[i] != '{' && t[i] != '[') {
    while (i < t.size() && !is_space(t[i]) && t[i] != ',' && t[i] != '}' && t[i] != ']') ++i;
    return i;
  }
  int depth = 0;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    if (c == '"') {
      const std::size_t e = string_end(t, i);
      if (e == std::string::npos) return e;
      i = e - 1;
    } else if (c == '{' || c == '[') {
      ++depth;
    } else if (c == '}' || c == ']') {
      if (--depth == 0) return i + 1;
    }
  }
  return std::string::npos;
}

}  // namespace

SceneTextParser::SceneTextParser(std::string text, std::string shown_name)
    : text_(std::move(text)), shown_(std::move(shown_name)) {
  split_ok_ = split();
}

bool SceneTextParser::split() {
  const std::string& t = text_;
  std::size_t i = skip_space(t, 0);
  if (i >= t.size() || t[i] != '{') return false;
  i = skip_space(t, i + 1);
  if (i < t.size() && t[i] == '}') return skip_space(t, i + 1) == t.size();
  for (;;) {
    if (i >= t.size() || t[i] != '"') return false;
    const std::size_t key_end = string_end(t, i);
    if (key_end == std::string::npos) return false;
    std::string key;
    try {
      key = Json::parse(t.substr(i, key_end - i)).get<std::string>();
    } catch (const Json::exception&) {
      return false;
    }
    for (const Member& m : members_)
      if (m.key == key) return false;  // a repeated key: the whole parse decides
    if (key == "objects" && has_objects_) return false;
    i = skip_space(t, key_end);
    if (i >= t.size() || t[i] != ':') return false;
    i = skip_space(t, i + 1);
    if (key == "objects" && i < t.size() && t[i] == '[') {
      has_objects_ = true;
      i = skip_space(t, i + 1);
      if (i < t.size() && t[i] == ']') {
        ++i;
      } else {
        for (;;) {
          const std::size_t e = value_end(t, i);
          if (e == std::string::npos) return false;
          objects_.push_back({i, e});
          i = skip_space(t, e);
          if (i < t.size() && t[i] == ',') {
            i = skip_space(t, i + 1);
            continue;
          }
          if (i < t.size() && t[i] == ']') {
            ++i;
            break;
          }
          return false;
        }
      }
    } else {
      const std::size_t e = value_end(t, i);
      if (e == std::string::npos) return false;
      members_.push_back({key, {i, e}});
      i = e;
    }
    i = skip_space(t, i);
    if (i < t.size() && t[i] == ',') {
      i = skip_space(t, i + 1);
      continue;
    }
    if (i < t.size() && t[i] == '}') return skip_space(t, i + 1) == t.size();
    return false;
  }
}

void SceneTextParser::finish_whole() {
  document_ = parse_json_text(text_, shown_);
  parsed_bytes_ = text_.size();
  done_ = true;
}

bool SceneTextParser::step(std::size_t byte_budget) {
  if (done_) return true;
  if (!split_ok_) {
    finish_whole();
    return true;
  }
  const std::size_t pieces = members_.size() + objects_.size();
  const std::size_t stop_at = parsed_bytes_ + std::max<std::size_t>(byte_budget, 1);
  try {
    while (next_ < pieces && parsed_bytes_ < stop_at) {
      const bool member = next_ < members_.size();
      const Span s = member ? members_[next_].value : objects_[next_ - members_.size()];
      // A member is one level inside the document, an entry of "objects" two.
      Json value = parse_json_piece(std::string_view(text_).substr(s.begin, s.end - s.begin), shown_, member ? 1 : 2);
      if (member)
        document_[members_[next_].key] = std::move(value);
      else
        objects_json_.push_back(std::move(value));
      parsed_bytes_ += s.end - s.begin;
      ++next_;
    }
  } catch (const SceneError&) {
    // A piece that does not parse: the whole text's parse names the place.
    finish_whole();
    return true;
  }
  if (next_ < pieces) return false;
  if (!document_.is_object()) document_ = Json::object();
  if (has_objects_) document_["objects"] = std::move(objects_json_);
  parsed_bytes_ = text_.size();
  done_ = true;
  return true;
}

float SceneTextParser::progress() const {
  if (done_ || text_.empty()) return done_ ? 1.0f : 0.0f;
  return static_cast<float>(parsed_bytes_) / static_cast<float>(text_.size());
}

}  // namespace motor
