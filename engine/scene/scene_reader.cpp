#include "engine/scene/scene_reader.hpp"

#include <array>
#include <charconv>
#include <cstring>
#include <cstdint>
#include <system_error>

#include "engine/scene/json_file.hpp"

namespace motor {

namespace {

/// Thrown inside the reader when it gives the text up to the ordinary reader.
struct GiveUp {};

/// What a text value turned out to be.
enum class TextKind { Plain, Escaped };

/// Bytes that a text holds as they are, with nothing to check: printable ASCII other
/// than the quote and the backslash.
constexpr std::array<bool, 256> kPlainTextBytes = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x80; ++c) plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
  return plain;
}();

class DraftReader {
 public:
  /// `text` is the whole of a std::string's text: the NUL after it ends every scan.
  DraftReader(std::string_view text, const std::string& shown, SceneDraft& draft, const DraftRootSink* sink,
              const ObjectIds* ids)
      : t_(text), s_(text.data()), shown_(shown), draft_(draft), sink_(sink), ids_(ids) {}

  void read_document() {
    skip_space();
    expect('{');
    skip_space();
    bool has_objects = false;
    if (peek() == '}') throw GiveUp{};  // no "objects": the ordinary reader says so
    for (;;) {
      std::string_view key;
      if (read_key(key) != TextKind::Plain) throw GiveUp{};
      skip_space();
      expect(':');
      skip_space();
      if (key == "objects") {
        if (has_objects || peek() != '[') throw GiveUp{};
        has_objects = true;
        read_object_list(2, 0, -1, /*roots=*/true);
      } else if (key == "name" || key == "settings") {
        if (draft_.members.contains(std::string(key))) throw GiveUp{};
        draft_.members[std::string(key)] = read_piece(1);
      } else {
        throw GiveUp{};
      }
      skip_space();
      if (peek() == ',') {
        ++i_;
        skip_space();
        continue;
      }
      expect('}');
      break;
    }
    skip_space();
    if (i_ != t_.size() || !has_objects) throw GiveUp{};
  }

 private:
  // The reader never steps past the end, where the NUL stands, so the byte at i_ is
  // always there to read: no scan checks for the end, the NUL stops it.
  char peek() const { return s_[i_]; }
  void expect(char c) {
    if (peek() != c) throw GiveUp{};
    ++i_;
  }
  void skip_space() {
    for (;;) {
      const char c = s_[i_];
      if (c != ' ' && c != '\n' && c != '\r' && c != '\t') return;
      ++i_;
    }
  }
  /// A container opened with `enclosing` lists and objects around it: near the limit
  /// the ordinary reader decides.
  static void check_depth(std::size_t enclosing) {
    if (enclosing + 1 >= kMaxJsonDepth) throw GiveUp{};
  }

  /// The UTF-8 sequence starting at i_ (a byte above 0x7f), as the JSON reader takes
  /// it: well formed, shortest form, no surrogates, at most U+10FFFF.
  void skip_utf8() {
    const auto byte = [&](std::size_t at) -> unsigned {
      return at < t_.size() ? static_cast<unsigned char>(t_[at]) : 0u;
    };
    const unsigned b0 = byte(i_);
    unsigned lo = 0x80, hi = 0xBF;
    std::size_t more = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      more = 1;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      more = 2;
      if (b0 == 0xE0) lo = 0xA0;
      if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      more = 3;
      if (b0 == 0xF0) lo = 0x90;
      if (b0 == 0xF4) hi = 0x8F;
    } else {
      throw GiveUp{};
    }
    for (std::size_t k = 1; k <= more; ++k) {
      const unsigned b = byte(i_ + k);
      if (b < lo || b > hi) throw GiveUp{};
      lo = 0x80;
      hi = 0xBF;
    }
    i_ += more + 1;
  }

  /// A text starting at i_ (at its quote). A plain one is set in `out` as written; one
  /// with escapes is only stepped over, for the ordinary reader to read.
  TextKind read_text(std::string_view& out) {
    expect('"');
    const std::size_t begin = i_;
    for (;;) {
      while (kPlainTextBytes[static_cast<unsigned char>(s_[i_])]) ++i_;
      const auto c = static_cast<unsigned char>(s_[i_]);
      if (c == '"') {
        out = t_.substr(begin, i_ - begin);
        ++i_;
        return TextKind::Plain;
      }
      if (c == '\\') {
        i_ = begin - 1;
        skip_text();
        return TextKind::Escaped;
      }
      // A control byte, or the end of the text.
      if (c < 0x80) throw GiveUp{};
      skip_utf8();
    }
  }
  TextKind read_key(std::string_view& key) {
    if (peek() != '"') throw GiveUp{};
    if (known_key(key)) return TextKind::Plain;
    return read_text(key);
  }

  /// One of the keys an object has, read at once when it is written as it is (its
  /// bytes and the closing quote) rather than a byte at a time; false when it is not.
  bool known_key(std::string_view& key) {
    const std::size_t at = i_ + 1;
    const auto is = [&](std::string_view k) {
      if (t_.size() - at <= k.size() || std::memcmp(s_ + at, k.data(), k.size()) != 0 || s_[at + k.size()] != '"')
        return false;
      key = t_.substr(at, k.size());
      i_ = at + k.size() + 1;
      return true;
    };
    switch (s_[at]) {
      case 'i': return is("id");
      case 'n': return is("name");
      case 't': return is("tag");
      case 'l': return is("layer");
      case 'a': return is("active");
      case 'p': return is("position");
      case 'r': return is("rotation");
      case 's': return is("scale");
      case 'c': return is("components") || is("children");
      default: return false;
    }
  }

  /// Steps over a text at i_ without reading it (the ordinary reader checks it later).
  void skip_text() {
    ++i_;
    for (; i_ < t_.size(); ++i_) {
      if (t_[i_] == '\\') {
        ++i_;
      } else if (t_[i_] == '"') {
        ++i_;
        return;
      }
    }
    throw GiveUp{};
  }

  /// Steps over any value at i_ by its brackets and texts; the ordinary reader, which
  /// reads the stretch afterwards, refuses it if it is no JSON.
  void skip_value() {
    const char c = peek();
    if (c == '"') {
      skip_text();
      return;
    }
    if (c != '{' && c != '[') {
      while (i_ < t_.size()) {
        const char d = t_[i_];
        if (d == ',' || d == '}' || d == ']' || d == ' ' || d == '\n' || d == '\r' || d == '\t') break;
        ++i_;
      }
      return;
    }
    std::size_t depth = 0;
    while (i_ < t_.size()) {
      const char d = t_[i_];
      if (d == '"') {
        skip_text();
        continue;
      }
      ++i_;
      if (d == '{' || d == '[') {
        ++depth;
      } else if (d == '}' || d == ']') {
        if (--depth == 0) return;
      }
    }
    throw GiveUp{};
  }

  /// The value at i_ read by the ordinary reader, `enclosing` lists and objects deep.
  Json read_piece(std::size_t enclosing) {
    const std::size_t begin = i_;
    skip_value();
    try {
      return parse_json_piece(t_.substr(begin, i_ - begin), shown_, enclosing);
    } catch (const SceneError&) {
      throw GiveUp{};
    }
  }

  /// A number at i_, as the JSON reader holds it: a whole number that fits as signed
  /// (when negative) or unsigned, else a double. Nothing when there is no number here.
  bool read_number(PlainNumber& out) {
    const std::size_t begin = i_;
    std::size_t at = i_;
    const auto digit = [&](std::size_t k) { return s_[k] >= '0' && s_[k] <= '9'; };
    const bool negative = s_[at] == '-';
    if (negative) ++at;
    if (!digit(at)) return false;
    // The whole part, summed as it is read: most numbers of a scene end there.
    std::uint64_t sum = 0;
    const std::size_t whole_begin = at;
    if (s_[at] == '0') {
      ++at;
    } else {
      for (; digit(at); ++at) sum = sum * 10 + static_cast<unsigned>(s_[at] - '0');
    }
    // Up to 18 digits fit either way.
    if (s_[at] != '.' && s_[at] != 'e' && s_[at] != 'E' && at - whole_begin <= 18) {
      i_ = at;
      if (negative) {
        out.kind = PlainNumber::Kind::Signed;
        out.i = -static_cast<std::int64_t>(sum);
      } else {
        out.kind = PlainNumber::Kind::Unsigned;
        out.u = sum;
      }
      return true;
    }
    bool whole = true;
    if (s_[at] == '.') {
      whole = false;
      ++at;
      if (!digit(at)) throw GiveUp{};
      while (digit(at)) ++at;
    }
    if (s_[at] == 'e' || s_[at] == 'E') {
      whole = false;
      ++at;
      if (s_[at] == '+' || s_[at] == '-') ++at;
      if (!digit(at)) throw GiveUp{};
      while (digit(at)) ++at;
    }
    const char* first = t_.data() + begin;
    const char* last = t_.data() + at;
    i_ = at;
    if (whole) {
      // More than 18 digits: whatever fits a 64-bit number.
      if (negative) {
        std::int64_t v = 0;
        if (auto r = std::from_chars(first, last, v); r.ec == std::errc() && r.ptr == last) {
          out.kind = PlainNumber::Kind::Signed;
          out.i = v;
          return true;
        }
      } else {
        std::uint64_t v = 0;
        if (auto r = std::from_chars(first, last, v); r.ec == std::errc() && r.ptr == last) {
          out.kind = PlainNumber::Kind::Unsigned;
          out.u = v;
          return true;
        }
      }
    }
    double v = 0;
    auto r = std::from_chars(first, last, v);
    // Beyond a double the JSON reader refuses the text; below the smallest one it is
    // left to it as well, so that its rounding decides.
    if (r.ec != std::errc() || r.ptr != last) throw GiveUp{};
    out.kind = PlainNumber::Kind::Float;
    out.d = v;
    return true;
  }

  /// "[x, y, z]" of three numbers at i_; false (nothing read) for anything else.
  bool read_three(std::array<PlainNumber, 3>& out, std::size_t enclosing) {
    const std::size_t begin = i_;
    check_depth(enclosing);
    expect('[');
    for (int k = 0; k < 3; ++k) {
      skip_space();
      if (!read_number(out[static_cast<std::size_t>(k)])) {
        i_ = begin;
        return false;
      }
      skip_space();
      if (peek() != (k < 2 ? ',' : ']')) {
        i_ = begin;
        return false;
      }
      ++i_;
    }
    return true;
  }

  /// A list of objects at i_, each `enclosing` lists and objects deep. Roots must all
  /// be objects; a child list with anything else makes its parent a document.
  bool read_object_list(std::size_t enclosing, int child_depth, int parent, bool roots) {
    check_depth(enclosing - 1);
    expect('[');
    skip_space();
    if (peek() == ']') {
      ++i_;
      return true;
    }
    for (;;) {
      if (peek() != '{') {
        if (roots) throw GiveUp{};
        return false;
      }
      read_object(enclosing, child_depth, parent);
      if (roots && sink_) {
        // A whole tree read: handed on while its memory is still near, and let go.
        (*sink_)(draft_);
        draft_.objects.clear();
        draft_.documents.clear();
      }
      skip_space();
      if (peek() == ',') {
        ++i_;
        skip_space();
        continue;
      }
      expect(']');
      return true;
    }
  }

  void read_object(std::size_t enclosing, int child_depth, int parent) {
    check_depth(enclosing);
    const std::size_t begin = i_;
    const std::size_t index = draft_.objects.size();
    {
      DraftObject& o = draft_.objects.emplace_back();
      o.parent = parent;
      o.child_depth = child_depth;
    }
    // Not a reference: reading the children adds to the list.
    auto plain = [&]() -> PlainObject& { return draft_.objects[index].plain; };
    bool document = false;
    expect('{');
    skip_space();
    if (peek() == '}') {
      ++i_;
      return;
    }
    for (;;) {
      std::string_view key;
      if (read_key(key) != TextKind::Plain) document = true;
      skip_space();
      expect(':');
      skip_space();
      if (document || !read_plain_member(key, plain, enclosing, child_depth, index)) {
        document = true;
        skip_value();
      }
      skip_space();
      if (peek() == ',') {
        ++i_;
        skip_space();
        continue;
      }
      expect('}');
      break;
    }
    if (!document) return;
    // Read the whole object, children and all, the ordinary way.
    draft_.objects.resize(index + 1);
    DraftObject& o = draft_.objects[index];
    o.plain = PlainObject{};
    try {
      draft_.documents.push_back(parse_json_piece(t_.substr(begin, i_ - begin), shown_, enclosing));
    } catch (const SceneError&) {
      throw GiveUp{};
    }
    o.document = static_cast<int>(draft_.documents.size()) - 1;
  }

  /// One member of an object at i_; false, with nothing read, when it is not plain.
  template <class Plain>
  bool read_plain_member(std::string_view key, Plain&& plain, std::size_t enclosing, int child_depth,
                         std::size_t index) {
    auto text = [&](std::string_view& out, bool& has) {
      std::string_view value;
      if (has || peek() != '"') return false;
      const std::size_t begin = i_;
      if (read_text(value) != TextKind::Plain) {
        i_ = begin;
        return false;
      }
      out = value;
      has = true;
      return true;
    };
    auto three = [&](std::array<PlainNumber, 3>& out, bool& has) {
      if (has || peek() != '[') return false;
      return has = read_three(out, enclosing + 1);
    };
    switch (key.empty() ? '\0' : key[0]) {
      case 'i':
        if (key == "id") {
          if (!text(plain().id, plain().has_id)) return false;
          if (ids_) ids_->prefetch(plain().id);
          return true;
        }
        break;
      case 'n':
        if (key == "name") return text(plain().name, plain().has_name);
        break;
      case 't':
        if (key == "tag") return text(plain().tag, plain().has_tag);
        break;
      case 'l':
        if (key == "layer") {
          if (plain().has_layer) return false;
          PlainNumber number;
          if (!read_number(number)) return false;
          plain().layer = number;
          plain().has_layer = true;
          return true;
        }
        break;
      case 'a':
        if (key == "active") {
          if (plain().has_active) return false;
          if (t_.substr(i_, 4) == "true") {
            plain().active = true;
            i_ += 4;
          } else if (t_.substr(i_, 5) == "false") {
            plain().active = false;
            i_ += 5;
          } else {
            return false;
          }
          plain().has_active = true;
          return true;
        }
        break;
      case 'p':
        if (key == "position") return three(plain().position, plain().has_position);
        break;
      case 'r':
        if (key == "rotation") return three(plain().rotation, plain().has_rotation);
        break;
      case 's':
        if (key == "scale") return three(plain().scale, plain().has_scale);
        break;
      case 'c':
        if (key == "components") {
          if (plain().has_components) return false;
          Json list = read_piece(enclosing + 1);
          plain().components = std::move(list);
          plain().has_components = true;
          return true;
        }
        if (key == "children") {
          if (peek() != '[' || plain().children_given) return false;
          const std::size_t begin = i_;
          const std::size_t before = draft_.objects.size();
          if (!read_object_list(enclosing + 2, child_depth + 1, static_cast<int>(index), false)) {
            draft_.objects.resize(before);
            i_ = begin;
            return false;
          }
          plain().has_children = draft_.objects.size() > before;
          plain().children_given = true;
          return true;
        }
        break;
      default:
        break;
    }
    return false;
  }

  std::string_view t_;
  const char* s_;  // t_'s bytes, and the NUL after them
  const std::string& shown_;
  SceneDraft& draft_;
  const DraftRootSink* sink_;
  const ObjectIds* ids_;
  std::size_t i_ = 0;
};

}  // namespace

std::optional<SceneDraft> read_scene_draft(std::shared_ptr<const std::string> text, const std::string& shown_name) {
  std::optional<SceneDraft> draft(std::in_place);
  const std::string_view view = *text;
  draft->text = std::move(text);
  // About one object in every hundred bytes of a file of many small objects.
  draft->objects.reserve(view.size() / 100 + 1);
  try {
    DraftReader(view, shown_name, *draft, nullptr, nullptr).read_document();
  } catch (const GiveUp&) {
    return std::nullopt;
  }
  return draft;
}

std::optional<SceneDraft> read_scene_draft(std::shared_ptr<const std::string> text, const std::string& shown_name,
                                           const DraftRootSink& sink, const ObjectIds& ids) {
  std::optional<SceneDraft> draft(std::in_place);
  const std::string_view view = *text;
  draft->text = std::move(text);
  try {
    DraftReader(view, shown_name, *draft, &sink, &ids).read_document();
  } catch (const GiveUp&) {
    return std::nullopt;
  }
  return draft;
}

std::optional<SceneDraft> read_scene_draft(std::string_view text, const std::string& shown_name) {
  return read_scene_draft(std::make_shared<const std::string>(text), shown_name);
}

}  // namespace motor
