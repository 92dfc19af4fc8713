#pragma once
// The saved record: the number of the checkpoint the player saved at. It is
// written as one object of class PlayerData in the binary record format
// (engine/storage/nrbf.hpp), naming the script library that holds the class.
//
// The game carries the save classes in two libraries, the main one and the
// "-firstpass" one; each reads back only a file that names its own library.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <boost/describe.hpp>

namespace busao {

/// Which of the two copies of the save classes a vehicle carries.
enum class ScriptLibrary : std::int32_t {
  AssemblyCSharp = 0,           ///< the main library (the default)
  AssemblyCSharpFirstpass = 1,  ///< the first-pass library
};
BOOST_DESCRIBE_ENUM(ScriptLibrary, AssemblyCSharp, AssemblyCSharpFirstpass)

/// The full name the file gives the library ("Assembly-CSharp, Version=0.0.0.0, ...").
std::string_view library_name(ScriptLibrary library);

class PlayerData {
 public:
  int x = 0;  ///< the checkpoint number, 1 to 10 in a file the game wrote
};

/// The file's bytes: 126 for the main library, 136 for the first-pass one.
std::vector<std::uint8_t> write_player_data(const PlayerData& data, ScriptLibrary library);

/// Reads a file written by `library`'s copy. Anything else (a damaged file, another
/// library's, another class, another member) gives a reason naming the byte.
std::variant<PlayerData, std::string> read_player_data(std::span<const std::uint8_t> bytes, ScriptLibrary library);

/// No save file is larger than this; a larger one is refused before it is read.
inline constexpr std::size_t kMaxPlayerDataBytes = 4096;

}  // namespace busao
