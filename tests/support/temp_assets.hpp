/*
 * Gives a test its own randomly named folder under the system's temporary directory, laid out with
 * an empty scene list, and removes it with everything inside when the object goes out of scope.
 */
#pragma once
// A throwaway assets folder for tests: write scene and template files, then load them.
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace busao::testing {

class TempAssets {
 public:
  TempAssets() {
    std::random_device rd;
    root_ = std::filesystem::temp_directory_path() / ("busao-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(root_ / "scenes");
    std::filesystem::create_directories(root_ / "templates");
    write("scenes/build.json", R"({ "scenes": [] })");
  }
  ~TempAssets() {
    // The error-code form keeps a failed removal from throwing out of the destructor, which would
    // end the whole test run.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  TempAssets(const TempAssets&) = delete;
  TempAssets& operator=(const TempAssets&) = delete;

  const std::filesystem::path& root() const { return root_; }
  void write(const std::string& relative, const std::string& text) const {
    const auto file = root_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }

 private:
  std::filesystem::path root_;
};

}  // namespace busao::testing
