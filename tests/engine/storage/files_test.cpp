/*
 * Tests, on the real file system, how the data directory is chosen and made, how a file is
 * replaced as a whole, and how a file is read under a size limit. Creating and replacing return an
 * optional error message, so EXPECT_FALSE on their result means that they worked. Reading returns
 * a status together with the bytes and the error text. Tests that touch the disk work in a
 * temporary directory of their own, and changed environment variables, the file size limit and the
 * signal handler are put back after use.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/storage/data_directory.hpp"
#include "engine/storage/files.hpp"

namespace motor {
namespace {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    // Two random numbers in the name keep tests that run at the same time out of each other's
    // directory.
    root_ = fs::temp_directory_path() / ("busao-storage-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(root_);
  }
  ~TempDir() {
    // The overload with an error code does not throw when something cannot be removed, which
    // matters in a destructor.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  const fs::path& root() const { return root_; }
  /// Names in the directory, so a test sees a temporary file left behind.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(root_)) out.push_back(e.path().filename().string());
    // Directory iteration has no set order, so the names are sorted to be compared with a fixed
    // list.
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  fs::path root_;
};

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string contents(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

/// Sets or clears environment variables for one test, and puts them back after.
class Environment {
 public:
  void set(const char* name, const char* value) {
    // Only the value from before the first change is kept, so setting a name twice still brings
    // back the original.
    if (!saved_.count(name)) {
      // Copied into a string at once, because a later setenv may make the pointer from getenv
      // invalid. No value means the variable was not set, which differs from set but empty.
      const char* old = std::getenv(name);
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    // Null removes the variable, while "" sets it to an empty text; the cases below need both.
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~Environment() {
    for (auto& [name, value] : saved_)
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST(DataDirectory, EnvironmentIsReadInItsOrder) {
  // Null stands for a variable that is not set. BUSAO_DATA_DIR is taken as it is, while the other
  // two get a path added: with "" , "/xdg" and "/home/p" the first is passed over and the result
  // is "/xdg/busao".
  struct Case {
    const char* busao;
    const char* xdg;
    const char* home;
    const char* expected;
  } cases[] = {
      {"/data/busao-here", "/xdg", "/home/p", "/data/busao-here"},
      {nullptr, "/xdg", "/home/p", "/xdg/busao"},
      {"", "/xdg", "/home/p", "/xdg/busao"},
      {nullptr, nullptr, "/home/p", "/home/p/.local/share/busao"},
      {nullptr, "relative/xdg", "/home/p", "/home/p/.local/share/busao"},  // XDG paths must be absolute
      {nullptr, "", "/home/p", "/home/p/.local/share/busao"},
  };
  for (const auto& c : cases) {
    // Made anew in each pass, so the variables are back to their old values before the next case.
    Environment env;
    env.set("BUSAO_DATA_DIR", c.busao);
    env.set("XDG_DATA_HOME", c.xdg);
    env.set("HOME", c.home);
    // A null pointer must not be streamed as text, so "-" is printed for a variable that is not
    // set.
    EXPECT_EQ(DataDirectory::from_environment().root(), fs::path(c.expected))
        << (c.busao ? c.busao : "-") << " " << (c.xdg ? c.xdg : "-");
  }
}

TEST(DataDirectory, OverrideWinsOverTheEnvironment) {
  Environment env;
  env.set("BUSAO_DATA_DIR", "/from/env");
  set_data_directory("/from/command/line");
  EXPECT_EQ(data_directory().root(), fs::path("/from/command/line"));
}

TEST(DataDirectory, FilePathIsOneConcatenation) {
  EXPECT_EQ(DataDirectory("/d/busao").file("playerdata.dat"), "/d/busao/playerdata.dat");
  // A trailing separator stays: the literal "/" is added, as the save path is defined.
  EXPECT_EQ(DataDirectory("/d/busao/").file("playerdata.dat"), "/d/busao//playerdata.dat");
}

TEST(DataDirectory, CreateMakesMissingLevelsAndRefusesAFile) {
  TempDir tmp;
  DataDirectory nested(tmp.root() / "a" / "b" / "busao");
  EXPECT_FALSE(nested.create());
  EXPECT_TRUE(fs::is_directory(nested.root()));
  struct stat info{};
  ASSERT_EQ(::stat(nested.root().c_str(), &info), 0);
  // The mask drops the file type bits of st_mode; 0700 leaves the directory open to its owner
  // alone.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_FALSE(nested.create()) << "an existing directory is fine";

  // The unnamed stream closes at the end of the statement, so the file is complete before create()
  // meets it.
  std::ofstream(tmp.root() / "plain") << "x";
  auto error = DataDirectory(tmp.root() / "plain").create();
  ASSERT_TRUE(error);
  EXPECT_NE(error->find("plain"), std::string::npos) << *error;
  // Here a file stands in the middle of the path, not at its end, and the system's own reason has
  // to reach the message.
  error = DataDirectory(tmp.root() / "plain" / "below").create();
  ASSERT_TRUE(error);
  EXPECT_NE(error->find("Not a directory"), std::string::npos) << *error;
}

TEST(ReplaceFileAtomically, WritesAndReplacesWholeAndLeavesNoTemporaryFile) {
  TempDir tmp;
  const fs::path file = tmp.root() / "save.dat";
  EXPECT_FALSE(replace_file_atomically(file, std::string_view("first, longer contents")));
  EXPECT_EQ(contents(file), "first, longer contents");
  ::chmod(file.c_str(), 0600);
  // Shorter than the 22 bytes before it, so any rest of the old contents would show after
  // "second".
  EXPECT_FALSE(replace_file_atomically(file, std::string_view("second")));
  EXPECT_EQ(contents(file), "second");
  EXPECT_EQ(tmp.names(), std::vector<std::string>{"save.dat"});
  // The mode was set to 0600 before the second replace, so it must have been carried over to the
  // new contents.
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write)
      << "a replaced file keeps its permissions";
  // Empty contents are valid and leave a file of zero bytes, not an error.
  EXPECT_FALSE(replace_file_atomically(file, std::string_view()));
  EXPECT_EQ(fs::file_size(file), 0u);
}

/// Each way a replace can fail: the old file stays as it was, nothing else is left
/// in the directory, and the error names the file and the reason.
TEST(ReplaceFileAtomically, FailureKeepsTheOldFile) {
  {  // the directory is missing
    TempDir tmp;
    const auto error = replace_file_atomically(tmp.root() / "nowhere" / "save.dat", std::string_view("new"));
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("nowhere/save.dat"), std::string::npos) << *error;
    EXPECT_NE(error->find("No such file or directory"), std::string::npos) << *error;
  }
  {  // a directory stands where the file should go
    TempDir tmp;
    // A file cannot take the place of a directory, so the failure comes when the new file is put
    // in place. The names checked below show that no temporary file stays behind.
    fs::create_directories(tmp.root() / "save.dat" / "inside");
    const auto error = replace_file_atomically(tmp.root() / "save.dat", std::string_view("new"));
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("cannot put the new file in place"), std::string::npos) << *error;
    EXPECT_EQ(tmp.names(), std::vector<std::string>{"save.dat"});
  }
  {  // the disk fills in the middle of the write (a file size limit stands in for it)
    TempDir tmp;
    const fs::path file = tmp.root() / "save.dat";
    const std::string old(100, 'o');
    std::ofstream(file, std::ios::binary) << old;
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. When it is
    // ignored, the write fails with an error instead.
    auto* saved_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, so the process may raise it again. Of the 200 new bytes 64
    // fit, which makes the write fail partway; the old 100 bytes were written before the limit was
    // set.
    small.rlim_cur = 64;
    ::setrlimit(RLIMIT_FSIZE, &small);
    const auto error = replace_file_atomically(file, std::string(200, 'n'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // Put back after the limit and before the checks: the limit holds for the whole process, and a
    // failed ASSERT_TRUE would leave the test early.
    std::signal(SIGXFSZ, saved_handler);
    ASSERT_TRUE(error);
    EXPECT_NE(error->find(file.string()), std::string::npos) << *error;
    EXPECT_NE(error->find("writing failed"), std::string::npos) << *error;
    EXPECT_EQ(contents(file), old);
    EXPECT_EQ(tmp.names(), std::vector<std::string>{"save.dat"});
  }
}

TEST(ReadFile, ReadsWholeFilesWithinTheLimitOnly) {
  TempDir tmp;
  const fs::path file = tmp.root() / "f.bin";
  std::string bytes(5000, '\0');
  // Steps of 7 pass through all 256 byte values, NUL and line breaks among them, so a read that
  // treats the file as text would be noticed.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  std::ofstream(file, std::ios::binary) << bytes;

  // The limit is inclusive: 5000 bytes pass at 5000. At 4999 the read fails and gives no bytes at
  // all, not a shortened file.
  FileRead read = read_file(file, 5000);
  ASSERT_TRUE(read.ok()) << read.error;
  EXPECT_EQ(read.text(), bytes);

  read = read_file(file, 4999);
  EXPECT_EQ(read.status, FileRead::Status::Failed);
  EXPECT_TRUE(read.bytes.empty());
  EXPECT_NE(read.error.find("5000 bytes long, more than the 4999"), std::string::npos) << read.error;

  // An absent file can be told apart through missing(), yet it carries an error text like the
  // other failures.
  read = read_file(tmp.root() / "absent", 100);
  EXPECT_TRUE(read.missing());
  EXPECT_NE(read.error.find("absent"), std::string::npos);

  read = read_file(tmp.root(), 100);
  EXPECT_EQ(read.status, FileRead::Status::Failed);
  EXPECT_NE(read.error.find("not a regular file"), std::string::npos) << read.error;

  std::ofstream(tmp.root() / "empty");
  // Zero bytes are within a limit of zero, so this succeeds with nothing read.
  read = read_file(tmp.root() / "empty", 0);
  EXPECT_TRUE(read.ok()) << read.error;
  EXPECT_TRUE(read.bytes.empty());
}

}  // namespace
}  // namespace motor
