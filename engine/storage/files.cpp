#include "engine/storage/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace motor {
namespace {

std::string reason(int error) { return std::strerror(error); }

/// Writes all of `bytes`, going on after short writes and interrupted calls.
bool write_all(int fd, std::span<const std::uint8_t> bytes, int& error) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    if (n == 0) {
      error = ENOSPC;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

int sync_directory(const std::filesystem::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = 0;
  // Some file systems cannot sync a directory (EINVAL): the rename is then as
  // durable as that file system makes it, which is all that can be had.
  if (::fsync(fd) != 0 && errno != EINVAL) error = errno;
  ::close(fd);
  return error;
}

}  // namespace

std::optional<std::string> replace_file_atomically(const std::filesystem::path& path,
                                                   std::span<const std::uint8_t> bytes) {
  const std::string name = path.string();
  if (!path.has_filename()) return "cannot write " + name + ": the path names no file";
  const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");

  // A hidden name in the same directory, so the rename never crosses file systems.
  std::string temp = (dir / ("." + path.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return "cannot write " + name + ": cannot make a temporary file in " + dir.string() + ": " + reason(errno);
  auto fail = [&](std::string step, int error) -> std::optional<std::string> {
    ::unlink(temp.c_str());
    return "cannot write " + name + ": " + step + ": " + reason(error);
  };

  // The new file keeps the old one's permissions; a first file gets rw-r--r--.
  struct stat old_info{};
  const mode_t mode = ::stat(path.c_str(), &old_info) == 0 ? (old_info.st_mode & 07777) : 0644;
  int error = 0;
  if (::fchmod(fd, mode) != 0) {
    error = errno;
    ::close(fd);
    return fail("cannot set its permissions", error);
  }
  if (!write_all(fd, bytes, error)) {
    ::close(fd);
    return fail("writing failed", error);
  }
  if (::fsync(fd) != 0) {
    error = errno;
    ::close(fd);
    return fail("syncing failed", error);
  }
  if (::close(fd) != 0) return fail("closing failed", errno);
  if (::rename(temp.c_str(), path.c_str()) != 0) return fail("cannot put the new file in place", errno);
  if (const int sync_error = sync_directory(dir); sync_error != 0)
    return "wrote " + name + ", but syncing its directory failed, so the new file may not survive a crash: " +
           reason(sync_error);
  return std::nullopt;
}

std::optional<std::string> replace_file_atomically(const std::filesystem::path& path, std::string_view text) {
  return replace_file_atomically(
      path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

FileRead read_file(const std::filesystem::path& path, std::size_t max_bytes) {
  FileRead result;
  const std::string name = path.string();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    result.status = errno == ENOENT ? FileRead::Status::Missing : FileRead::Status::Failed;
    result.error = "cannot open " + name + ": " + reason(errno);
    return result;
  }
  auto fail = [&](std::string why) {
    ::close(fd);
    result.status = FileRead::Status::Failed;
    result.bytes.clear();
    result.error = "cannot read " + name + ": " + why;
    return result;
  };
  struct stat info{};
  if (::fstat(fd, &info) != 0) return fail(reason(errno));
  if (!S_ISREG(info.st_mode)) return fail("it is not a regular file");
  if (static_cast<std::uintmax_t>(info.st_size) > max_bytes)
    return fail("it is " + std::to_string(info.st_size) + " bytes long, more than the " + std::to_string(max_bytes) +
                " expected");

  // Read to the end, not to the size seen: a file that grows meanwhile is caught
  // by the limit, one that shrinks by the end.
  result.bytes.resize(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  for (;;) {
    if (done == result.bytes.size()) {
      if (done >= max_bytes) {
        std::uint8_t probe = 0;
        ssize_t n;
        do n = ::read(fd, &probe, 1);
        while (n < 0 && errno == EINTR);
        if (n < 0) return fail(reason(errno));
        if (n > 0) return fail("it is longer than the " + std::to_string(max_bytes) + " bytes expected");
        break;
      }
      result.bytes.resize(std::min(max_bytes, std::max<std::size_t>(done * 2, 4096)));
    }
    const ssize_t n = ::read(fd, result.bytes.data() + done, result.bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(reason(errno));
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  result.bytes.resize(done);
  ::close(fd);
  result.status = FileRead::Status::Read;
  return result;
}

}  // namespace motor
