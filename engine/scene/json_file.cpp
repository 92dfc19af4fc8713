#include "engine/scene/json_file.hpp"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace motor {

std::string cut_for_message(std::string_view text) {
  constexpr std::size_t kMax = 600, kHead = 440, kTail = 120;
  if (text.size() <= kMax) return std::string(text);
  // Cut between characters, never inside one of UTF-8's several bytes.
  auto boundary = [&](std::size_t at) {
    while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    return at;
  };
  const std::size_t head = boundary(kHead);
  const std::size_t tail = boundary(text.size() - kTail);
  return std::string(text.substr(0, head)) + " … (" + std::to_string(tail - head) + " bytes left out) … " +
         std::string(text.substr(tail));
}

JsonTextError::JsonTextError(const std::string& shown_name, std::size_t line, std::size_t column,
                             const std::string& reason)
    : SceneError(shown_name + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + reason),
      line_(line),
      column_(column),
      reason_(cut_for_message(reason)) {}

namespace {

/// Reads the text for the parser and remembers the furthest character it has read,
/// which is where a refusal is reported.
struct TrackedChar {
  using iterator_category = std::forward_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  const char* at = nullptr;
  const char** furthest = nullptr;

  reference operator*() const {
    *furthest = at;
    return *at;
  }
  TrackedChar& operator++() {
    ++at;
    return *this;
  }
  TrackedChar operator++(int) {
    TrackedChar before = *this;
    ++at;
    return before;
  }
  bool operator==(const TrackedChar& other) const { return at == other.at; }
};

/// Thrown from inside the parse by the document builder; caught below with its place.
struct Refused {
  std::string reason;
};

/// Builds the document as the parser reads it, refusing keys given twice and lists or
/// objects nested too deep.
class DocumentBuilder {
 public:
  DocumentBuilder(Json& root, std::size_t depth) : root_(root), outer_depth_(depth) {}

  bool null() { return value(nullptr); }
  bool boolean(bool v) { return value(v); }
  bool number_integer(Json::number_integer_t v) { return value(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return value(v); }
  bool number_float(Json::number_float_t v, const Json::string_t&) { return value(v); }
  bool string(Json::string_t& v) { return value(std::move(v)); }
  bool binary(Json::binary_t& v) { return value(Json::binary_t(std::move(v))); }

  bool start_object(std::size_t) { return open(Json::value_t::object); }
  bool start_array(std::size_t) { return open(Json::value_t::array); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

  bool key(Json::string_t& k) {
    auto& members = stack_.back()->get_ref<Json::object_t&>();
    auto [it, added] = members.emplace(std::move(k), nullptr);
    if (!added) throw Refused{"\"" + it->first + "\" is given twice in one object"};
    slot_ = &it->second;
    return true;
  }

  template <class Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& e) {
    std::string what = e.what();
    // Keep the parser's reason, drop its own prefix and position.
    if (auto pos = what.find("] "); what.starts_with("[json.exception") && pos != std::string::npos)
      what = what.substr(pos + 2);
    if (what.starts_with("parse error"))
      if (auto pos = what.find(": "); pos != std::string::npos) what = what.substr(pos + 2);
    throw Refused{what};
  }

 private:
  template <class V>
  Json* place(V&& v) {
    if (stack_.empty()) {
      root_ = Json(std::forward<V>(v));
      return &root_;
    }
    Json& top = *stack_.back();
    if (top.is_array()) {
      auto& items = top.get_ref<Json::array_t&>();
      items.emplace_back(std::forward<V>(v));
      return &items.back();
    }
    *slot_ = Json(std::forward<V>(v));
    return slot_;
  }
  template <class V>
  bool value(V&& v) {
    place(std::forward<V>(v));
    return true;
  }
  bool open(Json::value_t kind) {
    if (outer_depth_ + stack_.size() >= kMaxJsonDepth)
      throw Refused{"lists and objects nested deeper than " + std::to_string(kMaxJsonDepth) + " levels"};
    stack_.push_back(place(Json(kind)));
    return true;
  }
  bool close() {
    stack_.pop_back();
    return true;
  }

  Json& root_;
  std::size_t outer_depth_;
  std::vector<Json*> stack_;
  Json* slot_ = nullptr;  // the member whose key was read last
};

void place_of(std::string_view text, std::size_t offset, std::size_t& line, std::size_t& column) {
  line = 1;
  column = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
}

}  // namespace

std::string read_text_file(const std::filesystem::path& file, const std::string& shown_name) {
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) throw SceneError(shown_name + ": is a folder, not a file");
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) throw SceneError(shown_name + ": cannot read the file");
  const std::streamoff size = in.tellg();
  if (size < 0) throw SceneError(shown_name + ": cannot read the file");
  // Read a piece at a time into a small buffer and added on, so that the text's memory
  // is written once, not cleared first (a large map's text is megabytes).
  std::string text;
  text.reserve(static_cast<std::size_t>(size));
  in.seekg(0);
  char piece[64 * 1024];
  for (std::streamoff left = size; left > 0;) {
    const std::streamsize want = static_cast<std::streamsize>(std::min<std::streamoff>(left, sizeof piece));
    if (!in.read(piece, want)) throw SceneError(shown_name + ": cannot read the file");
    text.append(piece, static_cast<std::size_t>(want));
    left -= want;
  }
  return text;
}

Json read_json_file(const std::filesystem::path& file, const std::string& shown_name) {
  return parse_json_text(read_text_file(file, shown_name), shown_name);
}

Json parse_json_text(std::string_view text, const std::string& shown_name) {
  return parse_json_piece(text, shown_name, 0);
}

Json parse_json_piece(std::string_view text, const std::string& shown_name, std::size_t depth) {
  std::size_t line = 0, column = 0;
  // A NUL byte is no JSON; refused by name, before a reader that stops at it can
  // take the text before it as the whole file.
  if (const void* nul = std::memchr(text.data(), '\0', text.size())) {
    place_of(text, static_cast<std::size_t>(static_cast<const char*>(nul) - text.data()), line, column);
    throw JsonTextError(shown_name, line, column, "a NUL byte: the file is damaged or not text");
  }
  // The parse reads plain characters; only a text it refuses is read once more,
  // keeping track of the place, to say where.
  {
    Json document;
    DocumentBuilder builder(document, depth);
    try {
      Json::sax_parse(text.data(), text.data() + text.size(), &builder);
      return document;
    } catch (const Refused&) {
    } catch (const Json::exception&) {
    }
  }
  Json again;
  DocumentBuilder builder(again, depth);
  const char* furthest = text.data();
  std::string reason = "the text cannot be read";
  try {
    Json::sax_parse(TrackedChar{text.data(), &furthest}, TrackedChar{text.data() + text.size(), &furthest}, &builder);
  } catch (const Refused& r) {
    reason = r.reason;
  } catch (const Json::exception& e) {
    reason = e.what();
  }
  place_of(text, static_cast<std::size_t>(furthest - text.data()), line, column);
  throw JsonTextError(shown_name, line, column, reason);
}

}  // namespace motor
