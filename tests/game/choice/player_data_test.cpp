/*
 * Pins down the byte layout of a PlayerData save from both sides. expected_file builds the file by
 * hand, without the writer, so write_player_data is compared with an independent copy for both
 * script libraries. Written files are then read back through read_player_data, which returns
 * either the PlayerData or a text giving the byte offset and the reason for refusal. Damaged input
 * comes from two sources: edits to the bytes of a good file, and whole messages built by
 * message_with and serialized by the nrbf writer.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/storage/nrbf.hpp"
#include "game/choice/player_data.hpp"

namespace busao {
namespace {

using Bytes = std::vector<std::uint8_t>;

/// The file as the game's main library writes it, byte by byte from the layout in docs/saves.md.
Bytes expected_file(std::int32_t x, const std::string& library) {
  // The header record fills bytes 0 to 16, the library record starts at 17 and its name length
  // sits at 22. One length byte is enough because both names are shorter than 128 characters.
  Bytes b = {0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
             0x0C, 0x02, 0x00, 0x00, 0x00, static_cast<std::uint8_t>(library.size())};
  b.insert(b.end(), library.begin(), library.end());
  // These 28 bytes are the class record up to the value of x: record type, object id 1, class name
  // with its length, one member "x", its type bytes, and library id 2, which must match the id
  // given in the library record above.
  const Bytes middle = {0x05, 0x01, 0x00, 0x00, 0x00, 0x0A, 'P', 'l', 'a', 'y', 'e', 'r', 'D', 'a', 't', 'a',
                        0x01, 0x00, 0x00, 0x00, 0x01, 'x', 0x00, 0x08, 0x02, 0x00, 0x00, 0x00};
  b.insert(b.end(), middle.begin(), middle.end());
  // Least significant byte first, so 0x12345678 becomes 78 56 34 12. The cast to unsigned comes
  // before the shift so that -1 gives four FF bytes.
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(x) >> (8 * i)));
  b.push_back(0x0B);
  return b;
}

// The name is 70 characters long and the firstpass one 80, so everything after the name lies ten
// bytes later in a firstpass file.
const std::string kMain = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
const std::string kFirstpass = "Assembly-CSharp-firstpass, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

TEST(PlayerData, FilesAreTheDocumentedBytes) {
  for (std::int32_t x : {1, 3, 10, 0, -1, 0x12345678}) {
    const Bytes main = write_player_data(PlayerData{x}, ScriptLibrary::AssemblyCSharp);
    // 23 bytes up to the library name, 70 of name, 28 of class record, 4 of value and 1 of message
    // end make 126; the longer name makes 136.
    ASSERT_EQ(main.size(), 126u);
    EXPECT_EQ(main, expected_file(x, kMain)) << x;
    const Bytes first = write_player_data(PlayerData{x}, ScriptLibrary::AssemblyCSharpFirstpass);
    ASSERT_EQ(first.size(), 136u);
    EXPECT_EQ(first, expected_file(x, kFirstpass)) << x;
    EXPECT_EQ(first[22], 0x50);
  }
  const Bytes ten = write_player_data(PlayerData{10}, ScriptLibrary::AssemblyCSharp);
  EXPECT_EQ(Bytes(ten.end() - 5, ten.end()), (Bytes{0x0A, 0x00, 0x00, 0x00, 0x0B}));
}

TEST(PlayerData, EachLibraryReadsItsOwnFileOnly) {
  for (auto lib : {ScriptLibrary::AssemblyCSharp, ScriptLibrary::AssemblyCSharpFirstpass})
    for (std::int32_t x : {1, 10, 0, -7}) {
      auto back = read_player_data(write_player_data(PlayerData{x}, lib), lib);
      // The message may call get<std::string> because it is evaluated only when the check fails,
      // and then the variant holds the text.
      ASSERT_TRUE(std::holds_alternative<PlayerData>(back)) << std::get<std::string>(back);
      EXPECT_EQ(std::get<PlayerData>(back).x, x);
    }
  auto refused = read_player_data(write_player_data(PlayerData{4}, ScriptLibrary::AssemblyCSharpFirstpass),
                                  ScriptLibrary::AssemblyCSharp);
  // The offset is where the class record starts: 23 + 80 = 103 for the firstpass file, and 23 + 70
  // = 93 for the main one below.
  ASSERT_TRUE(std::holds_alternative<std::string>(refused));
  EXPECT_EQ(std::get<std::string>(refused),
            "at byte 103: the root object is class \"PlayerData\" of library \"" + kFirstpass +
                "\", expected PlayerData of \"" + kMain + "\"");
  refused = read_player_data(write_player_data(PlayerData{4}, ScriptLibrary::AssemblyCSharp),
                             ScriptLibrary::AssemblyCSharpFirstpass);
  ASSERT_TRUE(std::holds_alternative<std::string>(refused));
  EXPECT_NE(std::get<std::string>(refused).find("at byte 93: "), std::string::npos) << std::get<std::string>(refused);
}

/// A message of the file's shape with changes, for damage the bytes alone cannot make.
Bytes message_with(const std::function<void(motor::nrbf::Message&)>& change) {
  // The unchanged message is a valid main library save with x = 3; each caller alters just the
  // part under test.
  motor::nrbf::Message m;
  m.libraries = {{2, kMain}};
  m.objects = {{1, "PlayerData", 2, {{"x", motor::nrbf::PrimitiveType::Int32, std::int32_t{3}}}}};
  change(m);
  return motor::nrbf::write(m);
}

TEST(PlayerData, DamagedFilesAreRefusedWithTheirReason) {
  const Bytes good = write_player_data(PlayerData{3}, ScriptLibrary::AssemblyCSharp);
  auto cut = [&](std::size_t n) { return Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)); };
  auto patched = [&](std::size_t at, std::uint8_t v) {
    Bytes b = good;
    b[at] = v;
    return b;
  };
  // The reason is only a part of the expected text. Offsets in the good file: class record at 93,
  // class name length at 98, member count at 109, primitive type at 116, value at 121, message end
  // at 125.
  struct Case {
    const char* what;
    Bytes bytes;
    const char* reason;
  } cases[] = {
      {"empty file", cut(0), "at byte 0: expected the record type of the serialization header (1 byte), found the end"},
      {"cut after the header", cut(17), "at byte 17: expected a record type (1 byte), found the end"},
      {"cut after the library", cut(93), "at byte 93: expected a record type (1 byte), found the end"},
      {"cut inside the class", cut(110), "at byte 109: expected the member count (4 bytes), found only 1"},
      {"cut before the message end", cut(125), "at byte 125: expected a record type (1 byte), found the end"},
      {"wrong record type", patched(93, 0x04), "at byte 93: record type 0x04 (SystemClassWithMembersAndTypes)"},
      {"wrong first record", patched(0, 0x0C), "at byte 0: record type 0x0C (BinaryLibrary), expected 0x00"},
      {"primitive Char", patched(116, 0x03), "at byte 116: member \"x\" has primitive type 0x03 (Char)"},
      {"primitive Int64, bytes short", patched(116, 0x09), "at byte 121: expected the value of \"x\" (8 bytes)"},
      {"primitive Int64",
       message_with([](auto& m) { m.objects[0].members[0] = {"x", motor::nrbf::PrimitiveType::Int64, std::int64_t{3}}; }),
       "at byte 116: member \"x\" is Int64, expected Int32"},
      {"library name past the end", patched(22, 0x7F), "at byte 22: the length of the library name is 127 bytes, past"},
      {"class name past the end", patched(98, 0x70), "at byte 98: the length of the class name is 112 bytes, past"},
      {"extra member", message_with([](auto& m) {
         m.objects[0].members.push_back({"y", motor::nrbf::PrimitiveType::Int32, std::int32_t{1}});
       }),
       "at byte 93: PlayerData has the members (\"x\", \"y\"), expected only \"x\""},
      {"other member", message_with([](auto& m) { m.objects[0].members[0].name = "y"; }),
       "PlayerData has the members (\"y\")"},
      {"second class", message_with([](auto& m) { m.objects.push_back({5, "PlayerData", 2, m.objects[0].members}); }),
       "at byte 125: a second object, class \"PlayerData\"; a save holds one PlayerData"},
      {"other class", message_with([](auto& m) { m.objects[0].name = "Moedas"; }),
       "at byte 93: the root object is class \"Moedas\""},
      {"unused library", message_with([](auto& m) { m.libraries.push_back({3, "Outra"}); }),
       "library \"Outra\" that no object belongs to"},
      {"bytes after the end", [&] { Bytes b = good; b.push_back(0x0B); return b; }(),
       "at byte 126: 1 bytes after the message end"},
  };
  for (const auto& c : cases) {
    auto result = read_player_data(c.bytes, ScriptLibrary::AssemblyCSharp);
    ASSERT_TRUE(std::holds_alternative<std::string>(result)) << c.what;
    EXPECT_NE(std::get<std::string>(result).find(c.reason), std::string::npos)
        << c.what << ": " << std::get<std::string>(result);
  }
  // Each proper prefix, from 0 to 125 bytes, must be refused, so no truncation can pass for a
  // shorter save.
  for (std::size_t n = 0; n < good.size(); ++n)
    EXPECT_TRUE(std::holds_alternative<std::string>(read_player_data(cut(n), ScriptLibrary::AssemblyCSharp))) << n;
}

}  // namespace
}  // namespace busao
