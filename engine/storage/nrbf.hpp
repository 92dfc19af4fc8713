#pragma once
// The binary object record format used by the save file (the published stream
// format MS-NRBF): a reader and a writer of the records a plain object of primitive
// fields needs.
//
// A message is: the serialization header, then libraries and class records in any
// order (a library before the first class that names it), then the message end:
//
//   00 SerializedStreamHeader   root id, header id, major version 1, minor version 0
//   0C BinaryLibrary            library id, library name
//   05 ClassWithMembersAndTypes object id, class name, member names, member types, library id,
//                               then the member values
//   0B MessageEnd
//
// Integers are little-endian; a string is its UTF-8 length in 7-bit groups (low
// group first, high bit set on every byte but the last; at most 5 bytes) and its bytes.
// Members may be of any fixed-size primitive type. Other records (strings, arrays,
// references, nulls, system classes, classes without member types) and the
// variable-size primitives (Char, Decimal) are refused with a reason: a save never
// holds them, and reading what we do not need is only a way in for damage.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace motor::nrbf {

enum class RecordType : std::uint8_t {
  SerializedStreamHeader = 0,
  ClassWithId = 1,
  SystemClassWithMembers = 2,
  ClassWithMembers = 3,
  SystemClassWithMembersAndTypes = 4,
  ClassWithMembersAndTypes = 5,
  BinaryObjectString = 6,
  BinaryArray = 7,
  MemberPrimitiveTyped = 8,
  MemberReference = 9,
  ObjectNull = 10,
  MessageEnd = 11,
  BinaryLibrary = 12,
  ObjectNullMultiple256 = 13,
  ObjectNullMultiple = 14,
  ArraySinglePrimitive = 15,
  ArraySingleObject = 16,
  ArraySingleString = 17,
  MethodCall = 21,
  MethodReturn = 22,
};

/// The kind of a member's type (BinaryTypeEnumeration). Only Primitive is read.
enum class BinaryType : std::uint8_t {
  Primitive = 0,
  String = 1,
  Object = 2,
  SystemClass = 3,
  Class = 4,
  ObjectArray = 5,
  StringArray = 6,
  PrimitiveArray = 7,
};

enum class PrimitiveType : std::uint8_t {
  Boolean = 1,
  Byte = 2,
  Char = 3,
  Decimal = 5,
  Double = 6,
  Int16 = 7,
  Int32 = 8,
  Int64 = 9,
  SByte = 10,
  Single = 11,
  TimeSpan = 12,  ///< int64 ticks
  DateTime = 13,  ///< int64 ticks and kind
  UInt16 = 14,
  UInt32 = 15,
  UInt64 = 16,
  Null = 17,
  String = 18,
};

/// The name of a record type, member type kind or primitive type, for messages ("Int32").
std::string_view name_of(RecordType type);
std::string_view name_of(BinaryType type);
std::string_view name_of(PrimitiveType type);
/// Bytes of a fixed-size primitive's value; 0 for the ones this module does not read.
std::size_t size_of(PrimitiveType type);

/// A member value; `type` says which alternative it holds (TimeSpan and DateTime are int64).
using Value = std::variant<bool, std::uint8_t, std::int8_t, std::int16_t, std::uint16_t, std::int32_t, std::uint32_t,
                           std::int64_t, std::uint64_t, float, double>;

/// A member of primitive type; `value` holds the alternative that `type` names.
struct Member {
  std::string name;
  PrimitiveType type = PrimitiveType::Int32;
  Value value = std::int32_t{0};
  std::size_t type_offset = 0;  ///< where its primitive type byte is (set by the reader)
};

struct Library {
  std::int32_t id = 0;
  std::string name;
  std::size_t offset = 0;  ///< where its record starts (set by the reader)
};

struct ClassRecord {
  std::int32_t object_id = 0;
  std::string name;
  std::int32_t library_id = 0;
  std::vector<Member> members;
  std::size_t offset = 0;  ///< where its record starts (set by the reader)
};

struct Message {
  std::int32_t root_id = 1;
  std::int32_t header_id = -1;
  std::vector<Library> libraries;  ///< written before the objects, in this order
  std::vector<ClassRecord> objects;

  const Library* library(std::int32_t id) const;
  const ClassRecord* object(std::int32_t id) const;
};

/// The bytes of `message`. The message is not checked: writing a class whose
/// library is not in `libraries` gives a stream that read() refuses.
std::vector<std::uint8_t> write(const Message& message);

struct ReadError {
  std::size_t offset = 0;  ///< where the fault was found
  std::string reason;      ///< what was expected and what was found there
  /// "at byte N: reason".
  std::string text() const;
};

/// Reads one whole message. Strict: every record type, length, id and primitive type
/// is checked, nothing is read past the end, nothing is allocated beyond what the
/// bytes can hold, and bytes after the message end are refused.
std::variant<Message, ReadError> read(std::span<const std::uint8_t> bytes);

}  // namespace motor::nrbf
