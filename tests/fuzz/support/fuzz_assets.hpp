#pragma once
// An assets folder for the fuzz targets: every folder and file of the game's assets
// seen through links, with scenes/ and templates/ as real folders, so that a target
// can write the input as one more scene or template and load it by name with
// everything else it may name (templates, models, sounds) the game's own.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <unistd.h>

namespace busao::fuzzing {

class FuzzAssets {
 public:
  explicit FuzzAssets(const std::filesystem::path& source) {
    namespace fs = std::filesystem;
    root_ = fs::temp_directory_path() / ("busao-fuzz-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(root_, ec);
    fs::create_directories(root_);
    for (const auto& entry : fs::directory_iterator(source)) {
      const auto name = entry.path().filename();
      if (name == "scenes" || name == "templates") {
        fs::create_directories(root_ / name);
        for (const auto& file : fs::directory_iterator(entry.path()))
          fs::create_symlink(fs::absolute(file.path()), root_ / name / file.path().filename());
      } else {
        fs::create_symlink(fs::absolute(entry.path()), root_ / name);
      }
    }
  }
  ~FuzzAssets() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  FuzzAssets(const FuzzAssets&) = delete;
  FuzzAssets& operator=(const FuzzAssets&) = delete;

  const std::filesystem::path& root() const { return root_; }
  /// Writes `relative` (replacing a link of the same name) with the given bytes.
  void write(const std::string& relative, const std::uint8_t* data, std::size_t size) const {
    const auto file = root_ / relative;
    std::error_code ec;
    std::filesystem::remove(file, ec);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }

 private:
  std::filesystem::path root_;
};

}  // namespace busao::fuzzing
