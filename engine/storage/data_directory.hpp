#pragma once
// The persistent data directory: where the game keeps what outlives a run (the
// checkpoint save, the graphics settings). One per run, chosen at start:
//
//   1. `--data-dir DIR` on the command line (set_data_directory),
//   2. else $BUSAO_DATA_DIR,
//   3. else $XDG_DATA_HOME/busao (an absolute XDG_DATA_HOME only, as XDG asks),
//   4. else $HOME/.local/share/busao (the home directory of the user when HOME is unset).
//
// The directory is not made when it is chosen, only when something is first
// written there (DataDirectory::create), so a run that saves nothing leaves no trace.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace motor {

class DataDirectory {
 public:
  explicit DataDirectory(std::filesystem::path root) : root_(std::move(root)) {}

  /// The directory the environment names (steps 2 to 4 above).
  static DataDirectory from_environment();

  const std::filesystem::path& root() const { return root_; }
  /// The directory's path followed directly by "/" and `name`: one text concatenation.
  std::string file(std::string_view name) const;
  /// Makes the directory and its parents when missing (mode 0700 for new ones).
  /// Returns an error naming the directory and the reason, or nothing.
  std::optional<std::string> create() const;

 private:
  std::filesystem::path root_;
};

/// The data directory of this run: the one set_data_directory gave, else the
/// environment's, resolved on first use.
const DataDirectory& data_directory();
/// Overrides the data directory of this run (the `--data-dir` option).
void set_data_directory(std::filesystem::path root);

}  // namespace motor
