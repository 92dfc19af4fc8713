#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/storage/nrbf.hpp"

namespace motor::nrbf {
namespace {

using Bytes = std::vector<std::uint8_t>;

Message two_classes() {
  Message m;
  m.root_id = 1;
  m.libraries = {{3, "Jogo, Version=1.2.3.4"}, {7, "Outra"}};
  ClassRecord a{1, "Onibus", 3, {}};
  a.members = {{"ligado", PrimitiveType::Boolean, true},
               {"marcha", PrimitiveType::SByte, std::int8_t{-2}},
               {"lotacao", PrimitiveType::Byte, std::uint8_t{40}},
               {"curto", PrimitiveType::Int16, std::int16_t{-300}},
               {"ucurto", PrimitiveType::UInt16, std::uint16_t{65000}},
               {"km", PrimitiveType::Int32, std::int32_t{-123456}},
               {"ukm", PrimitiveType::UInt32, std::uint32_t{4000000000u}},
               {"longo", PrimitiveType::Int64, std::int64_t{-5000000000LL}},
               {"ulongo", PrimitiveType::UInt64, std::uint64_t{18000000000000000000ULL}},
               {"tempo", PrimitiveType::TimeSpan, std::int64_t{36000000000LL}},
               {"velocidade", PrimitiveType::Single, 87.5f},
               {"distância", PrimitiveType::Double, -0.1}};
  ClassRecord b{2, "Parada", 7, {{"fila", PrimitiveType::Int32, std::int32_t{9}}}};
  m.objects = {a, b};
  return m;
}

TEST(Nrbf, RoundTripKeepsEveryRecordAndValue) {
  const Message m = two_classes();
  const Bytes bytes = write(m);
  auto read_back = read(bytes);
  ASSERT_TRUE(std::holds_alternative<Message>(read_back)) << std::get<ReadError>(read_back).text();
  const Message& r = std::get<Message>(read_back);
  EXPECT_EQ(r.root_id, 1);
  EXPECT_EQ(r.header_id, -1);
  ASSERT_EQ(r.libraries.size(), 2u);
  EXPECT_EQ(r.libraries[1].id, 7);
  EXPECT_EQ(r.libraries[1].name, "Outra");
  ASSERT_EQ(r.objects.size(), 2u);
  for (std::size_t o = 0; o < 2; ++o) {
    EXPECT_EQ(r.objects[o].name, m.objects[o].name);
    EXPECT_EQ(r.objects[o].library_id, m.objects[o].library_id);
    ASSERT_EQ(r.objects[o].members.size(), m.objects[o].members.size());
    for (std::size_t i = 0; i < m.objects[o].members.size(); ++i) {
      EXPECT_EQ(r.objects[o].members[i].name, m.objects[o].members[i].name);
      EXPECT_EQ(r.objects[o].members[i].type, m.objects[o].members[i].type);
      EXPECT_EQ(r.objects[o].members[i].value, m.objects[o].members[i].value) << m.objects[o].members[i].name;
    }
  }
  EXPECT_EQ(write(r), bytes);
  EXPECT_EQ(r.objects[1].offset, bytes.size() - 1 - (1 + 4 + 1 + 6 + 4 + 1 + 4 + 1 + 1 + 4 + 4));
}

TEST(Nrbf, StringLengthsAreSevenBitGroups) {
  struct Case {
    std::size_t length;
    Bytes prefix;
  } cases[] = {{1, {0x01}}, {127, {0x7F}}, {128, {0x80, 0x01}}, {200, {0xC8, 0x01}}, {16384, {0x80, 0x80, 0x01}}};
  for (const auto& c : cases) {
    Message m;
    m.libraries = {{1, std::string(c.length, 'L')}};
    m.objects = {{1, "C", 1, {}}};
    const Bytes bytes = write(m);
    EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), bytes.begin() + 22)) << c.length;
    auto back = read(bytes);
    ASSERT_TRUE(std::holds_alternative<Message>(back)) << std::get<ReadError>(back).text();
    EXPECT_EQ(std::get<Message>(back).libraries[0].name.size(), c.length);
  }
}

/// A one-class message whose bytes a case damages; offsets as laid out below.
Message small() {
  Message m;
  m.libraries = {{2, "Lib"}};                                               // 17..25
  m.objects = {{1, "K", 2, {{"v", PrimitiveType::Int32, std::int32_t{5}}}}};  // 26..
  return m;
}
// 26 record, 27 id, 31 name length, 32 'K', 33 member count, 37 name length, 38 'v',
// 39 kind, 40 primitive type, 41 library id, 45 value, 49 message end.

TEST(Nrbf, DamagedStreamsAreRefusedWithTheirOffset) {
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
    std::size_t offset;
    const char* reason;
  } cases[] = {
      {"empty", [](Bytes& b) { b.clear(); }, 0, "found the end of the file"},
      {"not a header", [](Bytes& b) { b[0] = 0x0C; }, 0, "record type 0x0C (BinaryLibrary), expected 0x00"},
      {"version 2", [](Bytes& b) { b[9] = 2; }, 9, "version 2.0, expected 1.0"},
      {"unknown record", [](Bytes& b) { b[26] = 0x2A; }, 26, "record type 0x2A (unknown)"},
      {"string record", [](Bytes& b) { b[26] = 0x06; }, 26, "record type 0x06 (BinaryObjectString)"},
      {"second header", [](Bytes& b) { b[26] = 0x00; }, 26, "a second serialization header"},
      {"library id 0", [](Bytes& b) { b[18] = 0; }, 18, "the library id is 0, expected a positive id"},
      {"object id -1", [](Bytes& b) { std::fill(b.begin() + 27, b.begin() + 31, 0xFF); }, 27, "the object id is -1"},
      {"length past the end", [](Bytes& b) { b[31] = 0x7F; }, 31, "is 127 bytes, past the end of the file"},
      {"length of six groups", [](Bytes& b) { b.insert(b.begin() + 31, {0x80, 0x80, 0x80, 0x80, 0x80}); }, 31,
       "runs past five bytes"},
      {"empty name", [](Bytes& b) { b[31] = 0; b.erase(b.begin() + 32); }, 31, "the class name is empty"},
      {"not UTF-8", [](Bytes& b) { b[32] = 0xC3; }, 32, "is not UTF-8"},
      {"negative member count", [](Bytes& b) { b[36] = 0x80; }, 33, "member count -2147483647"},
      {"member count past the end", [](Bytes& b) { b[33] = 0xFF; b[34] = 0xFF; }, 33,
       "member count 65535 cannot fit in the 13 bytes left"},
      {"member kind String", [](Bytes& b) { b[39] = 1; }, 39, "type kind 0x01 (String), expected a primitive"},
      {"primitive Char", [](Bytes& b) { b[40] = 3; }, 40, "primitive type 0x03 (Char), which this reader"},
      {"primitive 4", [](Bytes& b) { b[40] = 4; }, 40, "primitive type 0x04 (unknown)"},
      {"library not defined", [](Bytes& b) { b[41] = 9; }, 41, "names library 9, which no record before it"},
      {"boolean 2", [](Bytes& b) { b[40] = 1; b[45] = 2; }, 45, "not a boolean"},
      {"no message end", [](Bytes& b) { b.pop_back(); }, 49, "expected a record type (1 byte), found the end"},
      {"bytes after the end", [](Bytes& b) { b.push_back(0); }, 50, "1 bytes after the message end"},
      {"root names nothing", [](Bytes& b) { b[1] = 4; }, 1, "the root object id 4 names no object"},
      {"library twice", [](Bytes& b) { b.insert(b.begin() + 26, b.begin() + 17, b.begin() + 26); }, 27,
       "library id 2 is defined twice"},
  };
  const Bytes good = write(small());
  ASSERT_EQ(good.size(), 50u);
  ASSERT_TRUE(std::holds_alternative<Message>(read(good)));
  for (const auto& c : cases) {
    Bytes b = good;
    c.damage(b);
    auto result = read(b);
    ASSERT_TRUE(std::holds_alternative<ReadError>(result)) << c.what;
    const ReadError& e = std::get<ReadError>(result);
    EXPECT_EQ(e.offset, c.offset) << c.what << ": " << e.text();
    EXPECT_NE(e.reason.find(c.reason), std::string::npos) << c.what << ": " << e.text();
  }
}

TEST(Nrbf, EveryTruncationIsRefusedWithinTheBytes) {
  const Bytes good = write(two_classes());
  for (std::size_t n = 0; n < good.size(); ++n) {
    const Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    auto result = read(cut);
    ASSERT_TRUE(std::holds_alternative<ReadError>(result)) << n;
    EXPECT_LE(std::get<ReadError>(result).offset, n) << n;
  }
}

// Damage of every kind at random places: the reader must refuse or accept, never read
// outside the bytes (the sanitizers watch) or take more memory than they hold.
TEST(Nrbf, RandomDamageIsReadSafely) {
  const Bytes good = write(two_classes());
  std::mt19937 random(12);
  int refused = 0;
  for (int round = 0; round < 4000; ++round) {
    Bytes b = good;
    const int changes = 1 + static_cast<int>(random() % 4);
    for (int c = 0; c < changes; ++c) {
      const std::size_t at = random() % b.size();
      switch (random() % 3) {
        case 0: b[at] = static_cast<std::uint8_t>(random()); break;
        case 1: b.erase(b.begin() + static_cast<std::ptrdiff_t>(at)); break;
        default: b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint8_t>(random())); break;
      }
      if (b.empty()) b.push_back(0);
    }
    auto result = read(b);
    if (auto* e = std::get_if<ReadError>(&result)) {
      ++refused;
      EXPECT_LE(e->offset, b.size());
      EXPECT_FALSE(e->reason.empty());
    }
  }
  EXPECT_GT(refused, 3000) << "nearly every damaged stream is refused";
}

}  // namespace
}  // namespace motor::nrbf
