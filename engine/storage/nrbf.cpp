#include "engine/storage/nrbf.hpp"

#include <bit>
#include <limits>
#include <set>

namespace motor::nrbf {
namespace {

constexpr std::int32_t kMajorVersion = 1;
constexpr std::int32_t kMinorVersion = 0;
// A length prefix holds at most 31 bits in five 7-bit groups; the fifth may use 3.
constexpr int kMaxLengthBytes = 5;
// Fewest bytes one member can take: name length, one name byte, type kind, primitive type, a value byte.
constexpr std::size_t kMinMemberBytes = 5;

std::string hex(std::uint32_t v) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s = "0x";
  s += digits[(v >> 4) & 0xF];
  s += digits[v & 0xF];
  return s;
}

bool is_readable_primitive(std::uint8_t t) {
  switch (static_cast<PrimitiveType>(t)) {
    case PrimitiveType::Boolean: case PrimitiveType::Byte: case PrimitiveType::Double: case PrimitiveType::Int16:
    case PrimitiveType::Int32: case PrimitiveType::Int64: case PrimitiveType::SByte: case PrimitiveType::Single:
    case PrimitiveType::TimeSpan: case PrimitiveType::DateTime: case PrimitiveType::UInt16:
    case PrimitiveType::UInt32: case PrimitiveType::UInt64:
      return true;
    default:
      return false;
  }
}

/// Well-formed UTF-8: no stray continuation bytes, overlong forms, surrogates or values past U+10FFFF.
bool valid_utf8(std::span<const std::uint8_t> s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const std::uint8_t c = s[i];
    std::size_t n;
    std::uint32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      n = 1, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      n = 3, cp = c & 0x07;
    } else {
      return false;
    }
    if (i + n >= s.size()) return false;
    for (std::size_t k = 1; k <= n; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    static constexpr std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n + 1;
  }
  return true;
}

class Writer {
 public:
  void u8(std::uint8_t v) { out_.push_back(v); }
  void u16(std::uint16_t v) { put(v, 2); }
  void u32(std::uint32_t v) { put(v, 4); }
  void u64(std::uint64_t v) { put(v, 8); }
  void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
  void string(std::string_view s) {
    auto length = static_cast<std::uint32_t>(s.size());
    do {
      std::uint8_t group = length & 0x7F;
      length >>= 7;
      u8(length ? group | 0x80 : group);
    } while (length);
    out_.insert(out_.end(), s.begin(), s.end());
  }
  void record(RecordType t) { u8(static_cast<std::uint8_t>(t)); }
  void value(const Value& v) {
    std::visit(
        [this](auto x) {
          using T = decltype(x);
          if constexpr (std::is_same_v<T, bool>) u8(x ? 1 : 0);
          else if constexpr (std::is_same_v<T, float>) u32(std::bit_cast<std::uint32_t>(x));
          else if constexpr (std::is_same_v<T, double>) u64(std::bit_cast<std::uint64_t>(x));
          else put(static_cast<std::uint64_t>(static_cast<std::make_unsigned_t<T>>(x)), sizeof(T));
        },
        v);
  }
  std::vector<std::uint8_t> take() { return std::move(out_); }

 private:
  void put(std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  std::vector<std::uint8_t> out_;
};

/// Thrown inside the reader only; read() turns it into its result.
struct Fault {
  ReadError error;
};

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  Message message() {
    Message m;
    expect_record(RecordType::SerializedStreamHeader, "the serialization header");
    m.root_id = i32("the root object id");
    m.header_id = i32("the header id");
    const std::size_t version_at = pos_;
    const std::int32_t major = i32("the major version");
    const std::int32_t minor = i32("the minor version");
    if (major != kMajorVersion || minor != kMinorVersion)
      fail(version_at, "version " + std::to_string(major) + "." + std::to_string(minor) + ", expected " +
                           std::to_string(kMajorVersion) + "." + std::to_string(kMinorVersion));

    std::set<std::int32_t> library_ids, object_ids;
    for (;;) {
      const std::size_t at = pos_;
      const std::uint8_t type = u8("a record type");
      switch (static_cast<RecordType>(type)) {
        case RecordType::BinaryLibrary: {
          Library lib;
          lib.offset = at;
          lib.id = id("the library id");
          if (!library_ids.insert(lib.id).second)
            fail(lib.offset + 1, "library id " + std::to_string(lib.id) + " is defined twice");
          lib.name = string("the library name");
          m.libraries.push_back(std::move(lib));
          break;
        }
        case RecordType::ClassWithMembersAndTypes: {
          ClassRecord c = class_record(at, library_ids);
          if (!object_ids.insert(c.object_id).second)
            fail(at + 1, "object id " + std::to_string(c.object_id) + " is defined twice");
          m.objects.push_back(std::move(c));
          break;
        }
        case RecordType::MessageEnd: {
          if (pos_ != bytes_.size())
            fail(pos_, std::to_string(bytes_.size() - pos_) + " bytes after the message end");
          if (!m.object(m.root_id))
            fail(1, "the root object id " + std::to_string(m.root_id) + " names no object of the message");
          return m;
        }
        case RecordType::SerializedStreamHeader:
          fail(at, "a second serialization header");
        default:
          fail(at, "record type " + hex(type) + " (" + std::string(name_of(static_cast<RecordType>(type))) +
                       "), expected a library, a class with members and types, or the message end");
      }
    }
  }

 private:
  ClassRecord class_record(std::size_t at, const std::set<std::int32_t>& library_ids) {
    ClassRecord c;
    c.offset = at;
    c.object_id = id("the object id");
    c.name = string("the class name");
    const std::size_t count_at = pos_;
    const std::int32_t count = i32("the member count");
    if (count < 0) fail(count_at, "member count " + std::to_string(count));
    if (static_cast<std::size_t>(count) > left() / kMinMemberBytes)
      fail(count_at, "member count " + std::to_string(count) + " cannot fit in the " + std::to_string(left()) +
                         " bytes left");
    std::set<std::string> names;
    c.members.resize(static_cast<std::size_t>(count));
    for (auto& member : c.members) {
      const std::size_t name_at = pos_;
      member.name = string("a member name");
      if (!names.insert(member.name).second) fail(name_at, "member \"" + member.name + "\" is named twice");
    }
    for (auto& member : c.members) {
      const std::size_t kind_at = pos_;
      const std::uint8_t kind = u8("a member type kind");
      if (kind != static_cast<std::uint8_t>(BinaryType::Primitive))
        fail(kind_at, "member \"" + member.name + "\" is of type kind " + hex(kind) + " (" +
                          std::string(name_of(static_cast<BinaryType>(kind))) + "), expected a primitive");
    }
    for (auto& member : c.members) {
      member.type_offset = pos_;
      const std::uint8_t type = u8("a primitive type");
      if (!is_readable_primitive(type))
        fail(member.type_offset, "member \"" + member.name + "\" has primitive type " + hex(type) + " (" +
                                     std::string(name_of(static_cast<PrimitiveType>(type))) +
                                     "), which this reader does not read");
      member.type = static_cast<PrimitiveType>(type);
    }
    const std::size_t library_at = pos_;
    c.library_id = i32("the class's library id");
    if (!library_ids.count(c.library_id))
      fail(library_at, "class \"" + c.name + "\" names library " + std::to_string(c.library_id) +
                           ", which no record before it defines");
    for (auto& member : c.members) member.value = value(member);
    return c;
  }

  Value value(const Member& member) {
    const std::string what = "the value of \"" + member.name + "\"";
    const std::size_t at = pos_;
    switch (member.type) {
      case PrimitiveType::Boolean: {
        const std::uint8_t b = u8(what);
        if (b > 1) fail(at, what + " is " + hex(b) + ", not a boolean (0 or 1)");
        return b == 1;
      }
      case PrimitiveType::Byte: return u8(what);
      case PrimitiveType::SByte: return static_cast<std::int8_t>(u8(what));
      case PrimitiveType::Int16: return static_cast<std::int16_t>(le(2, what));
      case PrimitiveType::UInt16: return static_cast<std::uint16_t>(le(2, what));
      case PrimitiveType::Int32: return static_cast<std::int32_t>(le(4, what));
      case PrimitiveType::UInt32: return static_cast<std::uint32_t>(le(4, what));
      case PrimitiveType::Int64: case PrimitiveType::TimeSpan: case PrimitiveType::DateTime:
        return static_cast<std::int64_t>(le(8, what));
      case PrimitiveType::UInt64: return le(8, what);
      case PrimitiveType::Single: return std::bit_cast<float>(static_cast<std::uint32_t>(le(4, what)));
      case PrimitiveType::Double: return std::bit_cast<double>(le(8, what));
      default: break;
    }
    fail(member.type_offset, "unreadable primitive type");  // refused when the type was read
  }

  [[noreturn]] void fail(std::size_t at, std::string reason) { throw Fault{ReadError{at, std::move(reason)}}; }

  std::size_t left() const { return bytes_.size() - pos_; }

  void need(std::size_t n, const std::string& what) {
    if (left() < n)
      fail(pos_, "expected " + what + " (" + std::to_string(n) + (n == 1 ? " byte" : " bytes") + "), found " +
                     (left() ? "only " + std::to_string(left()) : std::string("the end of the file")));
  }

  std::uint8_t u8(const std::string& what) {
    need(1, what);
    return bytes_[pos_++];
  }

  std::uint64_t le(int n, const std::string& what) {
    need(static_cast<std::size_t>(n), what);
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<std::uint64_t>(bytes_[pos_ + i]) << (8 * i);
    pos_ += static_cast<std::size_t>(n);
    return v;
  }

  std::int32_t i32(const std::string& what) { return static_cast<std::int32_t>(le(4, what)); }

  /// Library and object ids are positive.
  std::int32_t id(const std::string& what) {
    const std::size_t at = pos_;
    const std::int32_t v = i32(what);
    if (v <= 0) fail(at, what + " is " + std::to_string(v) + ", expected a positive id");
    return v;
  }

  void expect_record(RecordType expected, const std::string& what) {
    const std::size_t at = pos_;
    const std::uint8_t type = u8("the record type of " + what);
    if (type != static_cast<std::uint8_t>(expected))
      fail(at, "record type " + hex(type) + " (" + std::string(name_of(static_cast<RecordType>(type))) +
                   "), expected " + hex(static_cast<std::uint8_t>(expected)) + " (" + std::string(name_of(expected)) +
                   ")");
  }

  std::string string(const std::string& what) {
    const std::size_t at = pos_;
    std::uint32_t length = 0;
    for (int i = 0;; ++i) {
      const std::uint8_t group = u8("the length of " + what);
      if (i == kMaxLengthBytes - 1 && group > 0x07)
        fail(at, "the length of " + what + " runs past five bytes or 31 bits");
      length |= static_cast<std::uint32_t>(group & 0x7F) << (7 * i);
      if (!(group & 0x80)) break;
    }
    if (length == 0) fail(at, what + " is empty");
    if (length > left())
      fail(at, "the length of " + what + " is " + std::to_string(length) + " bytes, past the end of the file (" +
                   std::to_string(left()) + " bytes are left)");
    const auto text = bytes_.subspan(pos_, length);
    if (!valid_utf8(text)) fail(pos_, what + " is not UTF-8 text");
    pos_ += length;
    return {text.begin(), text.end()};
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

}  // namespace

std::string_view name_of(RecordType type) {
  switch (type) {
    case RecordType::SerializedStreamHeader: return "SerializedStreamHeader";
    case RecordType::ClassWithId: return "ClassWithId";
    case RecordType::SystemClassWithMembers: return "SystemClassWithMembers";
    case RecordType::ClassWithMembers: return "ClassWithMembers";
    case RecordType::SystemClassWithMembersAndTypes: return "SystemClassWithMembersAndTypes";
    case RecordType::ClassWithMembersAndTypes: return "ClassWithMembersAndTypes";
    case RecordType::BinaryObjectString: return "BinaryObjectString";
    case RecordType::BinaryArray: return "BinaryArray";
    case RecordType::MemberPrimitiveTyped: return "MemberPrimitiveTyped";
    case RecordType::MemberReference: return "MemberReference";
    case RecordType::ObjectNull: return "ObjectNull";
    case RecordType::MessageEnd: return "MessageEnd";
    case RecordType::BinaryLibrary: return "BinaryLibrary";
    case RecordType::ObjectNullMultiple256: return "ObjectNullMultiple256";
    case RecordType::ObjectNullMultiple: return "ObjectNullMultiple";
    case RecordType::ArraySinglePrimitive: return "ArraySinglePrimitive";
    case RecordType::ArraySingleObject: return "ArraySingleObject";
    case RecordType::ArraySingleString: return "ArraySingleString";
    case RecordType::MethodCall: return "MethodCall";
    case RecordType::MethodReturn: return "MethodReturn";
  }
  return "unknown";
}

std::string_view name_of(BinaryType type) {
  switch (type) {
    case BinaryType::Primitive: return "Primitive";
    case BinaryType::String: return "String";
    case BinaryType::Object: return "Object";
    case BinaryType::SystemClass: return "SystemClass";
    case BinaryType::Class: return "Class";
    case BinaryType::ObjectArray: return "ObjectArray";
    case BinaryType::StringArray: return "StringArray";
    case BinaryType::PrimitiveArray: return "PrimitiveArray";
  }
  return "unknown";
}

std::string_view name_of(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Boolean: return "Boolean";
    case PrimitiveType::Byte: return "Byte";
    case PrimitiveType::Char: return "Char";
    case PrimitiveType::Decimal: return "Decimal";
    case PrimitiveType::Double: return "Double";
    case PrimitiveType::Int16: return "Int16";
    case PrimitiveType::Int32: return "Int32";
    case PrimitiveType::Int64: return "Int64";
    case PrimitiveType::SByte: return "SByte";
    case PrimitiveType::Single: return "Single";
    case PrimitiveType::TimeSpan: return "TimeSpan";
    case PrimitiveType::DateTime: return "DateTime";
    case PrimitiveType::UInt16: return "UInt16";
    case PrimitiveType::UInt32: return "UInt32";
    case PrimitiveType::UInt64: return "UInt64";
    case PrimitiveType::Null: return "Null";
    case PrimitiveType::String: return "String";
  }
  return "unknown";
}

std::size_t size_of(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Boolean: case PrimitiveType::Byte: case PrimitiveType::SByte: return 1;
    case PrimitiveType::Int16: case PrimitiveType::UInt16: return 2;
    case PrimitiveType::Int32: case PrimitiveType::UInt32: case PrimitiveType::Single: return 4;
    case PrimitiveType::Int64: case PrimitiveType::UInt64: case PrimitiveType::Double:
    case PrimitiveType::TimeSpan: case PrimitiveType::DateTime: return 8;
    default: return 0;
  }
}

const Library* Message::library(std::int32_t id) const {
  for (const auto& l : libraries)
    if (l.id == id) return &l;
  return nullptr;
}

const ClassRecord* Message::object(std::int32_t id) const {
  for (const auto& o : objects)
    if (o.object_id == id) return &o;
  return nullptr;
}

std::vector<std::uint8_t> write(const Message& message) {
  Writer w;
  w.record(RecordType::SerializedStreamHeader);
  w.i32(message.root_id);
  w.i32(message.header_id);
  w.i32(kMajorVersion);
  w.i32(kMinorVersion);
  for (const auto& lib : message.libraries) {
    w.record(RecordType::BinaryLibrary);
    w.i32(lib.id);
    w.string(lib.name);
  }
  for (const auto& c : message.objects) {
    w.record(RecordType::ClassWithMembersAndTypes);
    w.i32(c.object_id);
    w.string(c.name);
    w.i32(static_cast<std::int32_t>(c.members.size()));
    for (const auto& m : c.members) w.string(m.name);
    for (std::size_t i = 0; i < c.members.size(); ++i) w.u8(static_cast<std::uint8_t>(BinaryType::Primitive));
    for (const auto& m : c.members) w.u8(static_cast<std::uint8_t>(m.type));
    w.i32(c.library_id);
    for (const auto& m : c.members) w.value(m.value);
  }
  w.record(RecordType::MessageEnd);
  return w.take();
}

std::string ReadError::text() const { return "at byte " + std::to_string(offset) + ": " + reason; }

std::variant<Message, ReadError> read(std::span<const std::uint8_t> bytes) {
  try {
    return Reader(bytes).message();
  } catch (const Fault& f) {
    return f.error;
  }
}

}  // namespace motor::nrbf
