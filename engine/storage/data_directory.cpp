#include "engine/storage/data_directory.hpp"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

namespace motor {
namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

std::filesystem::path home_directory() {
  std::string home = environment("HOME");
  if (!home.empty()) return home;
  // No HOME (a service, a bare container): ask the user database.
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
    return found->pw_dir;
  // Nowhere better: beside the working directory, which is at least visible.
  return std::filesystem::current_path();
}

std::optional<DataDirectory>& override_directory() {
  static std::optional<DataDirectory> directory;
  return directory;
}

}  // namespace

DataDirectory DataDirectory::from_environment() {
  if (std::string dir = environment("BUSAO_DATA_DIR"); !dir.empty()) return DataDirectory(dir);
  if (std::string xdg = environment("XDG_DATA_HOME"); !xdg.empty() && xdg.front() == '/')
    return DataDirectory(std::filesystem::path(xdg) / "busao");
  return DataDirectory(home_directory() / ".local" / "share" / "busao");
}

std::string DataDirectory::file(std::string_view name) const {
  std::string path = root_.string();
  path += '/';
  path += name;
  return path;
}

std::optional<std::string> DataDirectory::create() const {
  if (root_.empty()) return "the data directory has no path";
  // Made one level at a time so that the new levels get 0700: saves are the player's own.
  std::filesystem::path partial;
  for (const auto& part : root_) {
    partial /= part;
    if (::mkdir(partial.c_str(), 0700) == 0 || errno == EEXIST) continue;
    return "cannot make the data directory " + root_.string() + ": " + partial.string() + ": " +
           std::strerror(errno);
  }
  struct stat info{};
  if (::stat(root_.c_str(), &info) != 0)
    return "cannot use the data directory " + root_.string() + ": " + std::strerror(errno);
  if (!S_ISDIR(info.st_mode)) return "cannot use the data directory " + root_.string() + ": it is not a directory";
  return std::nullopt;
}

const DataDirectory& data_directory() {
  auto& chosen = override_directory();
  if (!chosen) chosen = DataDirectory::from_environment();
  return *chosen;
}

void set_data_directory(std::filesystem::path root) { override_directory() = DataDirectory(std::move(root)); }

}  // namespace motor
