#pragma once
// Whole-file operations for what the game keeps between runs. A file is only ever
// replaced whole, so a crash, a full disk or a pulled battery in the middle of a
// write leaves either the old file or the new one, never a torn mix.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace motor {

/// Replaces the file at `path` with `bytes`: writes a temporary file in the same
/// directory, flushes and syncs it, renames it over `path` and syncs the directory.
/// The directory must exist. On any failure the temporary file is removed, the old
/// file is left as it was, and the result names the file and the reason.
std::optional<std::string> replace_file_atomically(const std::filesystem::path& path,
                                                   std::span<const std::uint8_t> bytes);
std::optional<std::string> replace_file_atomically(const std::filesystem::path& path, std::string_view text);

struct FileRead {
  enum class Status { Read, Missing, Failed };
  Status status = Status::Failed;
  std::vector<std::uint8_t> bytes;  ///< the whole file, when Read
  std::string error;                ///< names the file and the reason, when Missing or Failed

  bool ok() const { return status == Status::Read; }
  bool missing() const { return status == Status::Missing; }
  std::string_view text() const { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }
};

/// Reads a whole regular file of at most `max_bytes` bytes. A missing file is
/// Missing; a larger file, a directory or a device is Failed, and nothing more than
/// `max_bytes` is ever allocated.
FileRead read_file(const std::filesystem::path& path, std::size_t max_bytes);

}  // namespace motor
