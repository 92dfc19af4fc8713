/*
 * Converts a checkpoint number to the bytes of a save and back. Writing builds a message of one
 * library, one object and one Int32 member; reading parses the bytes and then accepts only that
 * same shape, returning the first mismatch as text with its byte offset.
 */
#include "game/choice/player_data.hpp"

#include "engine/storage/nrbf.hpp"

namespace busao {
namespace {

constexpr std::int32_t kRootId = 1;     // the one object is the root
constexpr std::int32_t kLibraryId = 2;  // the library record's id, as the file has it
constexpr std::string_view kClassName = "PlayerData";
constexpr std::string_view kMemberName = "x";

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::string at(std::size_t offset, std::string reason) {
  return "at byte " + std::to_string(offset) + ": " + std::move(reason);
}

}  // namespace

// A value other than the first-pass one, even one outside the enum, gets the main library's name.
std::string_view library_name(ScriptLibrary library) {
  switch (library) {
    case ScriptLibrary::AssemblyCSharpFirstpass:
      return "Assembly-CSharp-firstpass, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    case ScriptLibrary::AssemblyCSharp:
      break;
  }
  return "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
}

std::vector<std::uint8_t> write_player_data(const PlayerData& data, ScriptLibrary library) {
  motor::nrbf::Message m;
  m.root_id = kRootId;
  // The object below names its library by this id, so the two must stay equal.
  m.libraries = {{kLibraryId, std::string(library_name(library))}};
  m.objects = {{kRootId,
                std::string(kClassName),
                kLibraryId,
                {{std::string(kMemberName), motor::nrbf::PrimitiveType::Int32, std::int32_t{data.x}}}}};
  return motor::nrbf::write(m);
}

std::variant<PlayerData, std::string> read_player_data(std::span<const std::uint8_t> bytes, ScriptLibrary library) {
  auto read = motor::nrbf::read(bytes);
  if (auto* error = std::get_if<motor::nrbf::ReadError>(&read)) return error->text();
  const auto& m = std::get<motor::nrbf::Message>(read);

  // The root and its library are followed through the ids in the file, not compared with kRootId
  // and kLibraryId.
  const auto* root = m.object(m.root_id);  // the reader makes sure there is one
  // Objects are told apart by address, so the loop must take references; a copy would never equal
  // the root.
  for (const auto& o : m.objects)
    if (&o != root)
      return at(o.offset, "a second object, class " + quoted(o.name) + "; a save holds one PlayerData");
  for (const auto& l : m.libraries)
    if (l.id != root->library_id) return at(l.offset, "library " + quoted(l.name) + " that no object belongs to");

  const auto* lib = m.library(root->library_id);
  if (root->name != kClassName || lib->name != library_name(library))
    return at(root->offset, "the root object is class " + quoted(root->name) + " of library " + quoted(lib->name) +
                                ", expected PlayerData of " + quoted(library_name(library)));
  if (root->members.size() != 1 || root->members[0].name != kMemberName) {
    std::string names;
    for (const auto& member : root->members) names += (names.empty() ? "" : ", ") + quoted(member.name);
    return at(root->offset, "PlayerData has the members (" + names + "), expected only \"x\"");
  }
  const auto& x = root->members[0];
  // The type is checked before std::get, which throws when the variant holds another type.
  if (x.type != motor::nrbf::PrimitiveType::Int32)
    return at(x.type_offset, "member \"x\" is " + std::string(motor::nrbf::name_of(x.type)) + ", expected Int32");
  // The number's range is not checked here: 0 or 11 passes, and SaveLoading::loadingMap decides
  // what to do with it.
  return PlayerData{std::get<std::int32_t>(x.value)};
}

}  // namespace busao
