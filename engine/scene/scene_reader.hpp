#pragma once
// A quick reader for scene files, so that a scene of tens of thousands of posts and
// trees loads without building a JSON document for every object only to take it apart
// again.
//
// It reads the text once, front to back. An object whose keys are plain (id, name,
// tag, layer, active, position, rotation, scale, components, children, each of the
// kind the format asks for, texts without escapes) becomes a PlainObject of ready
// values; its components, and every other object, are read by the ordinary JSON
// reader from their own stretch of text, into the same document as before. The reader
// takes only what the ordinary reader would take, holding the same values: whatever it
// is not sure of (any broken text, a key given twice, an unknown top-level key, depth
// near the limit, a number beyond a double) makes it give up, and the load then reads
// the whole file the ordinary way, which gives the usual message with line and column.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/load_context.hpp"

namespace motor {

/// A number as the JSON reader would hold it: whole (signed or unsigned) or not. Kept
/// as a plain value, not a document, so that a draft of many objects is cheap to make
/// and to drop; as_json() gives the document's value, for a message or a comparison.
struct PlainNumber {
  enum class Kind : std::uint8_t { Unsigned, Signed, Float };
  Kind kind = Kind::Unsigned;
  union {
    std::uint64_t u = 0;
    std::int64_t i;
    double d;
  };
  /// The value as a double, as the JSON reader converts it.
  double as_double() const {
    return kind == Kind::Float ? d : kind == Kind::Signed ? static_cast<double>(i) : static_cast<double>(u);
  }
  Json as_json() const {
    return kind == Kind::Float ? Json(d) : kind == Kind::Signed ? Json(i) : Json(u);
  }
};

/// The keys of an object that the quick reader took as plain values. Texts point into
/// the draft's copy of the file's text (SceneDraft::text).
struct PlainObject {
  std::string_view id, name, tag;
  PlainNumber layer;
  std::array<PlainNumber, 3> position, rotation, scale;
  Json components;
  bool active = true;
  bool has_id = false, has_name = false, has_tag = false, has_layer = false, has_active = false;
  bool has_position = false, has_rotation = false, has_scale = false, has_components = false;
  /// Given a "children" list with at least one object in it.
  bool has_children = false;
  bool children_given = false;

  /// The name a message gives the object: its name, else its id; nothing when neither.
  std::optional<std::string_view> own_name() const {
    if (has_name) return name;
    if (has_id) return id;
    return std::nullopt;
  }
};

/// One object of the file, parents before children as in the file.
struct DraftObject {
  // Made of its members' own first values only: a draft of many objects is not
  // cleared first and then written again.
  DraftObject() {}

  int parent = -1;       // index in SceneDraft::objects, or -1 for a root
  int child_depth = 0;   // 0 for a root
  int document = -1;     // index in SceneDraft::documents when read as a document
  PlainObject plain;     // otherwise
};

/// A scene file read by the quick reader.
struct SceneDraft {
  /// The file's text, which the plain objects' texts point into.
  std::shared_ptr<const std::string> text;
  /// The file's members other than "objects" ("name", "settings"), as a document.
  Json members = Json::object();
  std::vector<DraftObject> objects;
  /// Objects (with their children) that were not plain, each its own document.
  std::vector<Json> documents;
};

/// Reads a scene file's text; nothing when the text is not one the quick reader is sure
/// of, and the ordinary reader must read it (and report what is wrong, if anything is).
/// The draft shares the text it was given.
std::optional<SceneDraft> read_scene_draft(std::shared_ptr<const std::string> text, const std::string& shown_name);

/// Given each root object of the file as soon as it is read, with its children: the
/// draft then holds that tree alone (objects and documents), parents before children,
/// and is emptied again afterwards. The texts stay valid as long as the draft's text.
using DraftRootSink = std::function<void(SceneDraft&)>;
/// The same, handing each tree to `sink` as it is read, so that a large file is built
/// while it is read instead of being held whole first. The draft returned holds the
/// file's other members and the text; nothing when the ordinary reader must read it,
/// and then whatever the sink was given is to be thrown away. Each plain object's id
/// is named to `ids` as soon as it is read (ObjectIds::prefetch), so that its slot
/// has arrived when the object is built.
std::optional<SceneDraft> read_scene_draft(std::shared_ptr<const std::string> text, const std::string& shown_name,
                                           const DraftRootSink& sink, const ObjectIds& ids);
/// The same for a text the caller keeps: the draft holds a copy of it.
std::optional<SceneDraft> read_scene_draft(std::string_view text, const std::string& shown_name);

}  // namespace motor
