#pragma once
// The engine's log: info and error lines. Lines go to standard error and to every
// listener (tests and the trace read them).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace motor {

enum class LogLevel { Info, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  using Listener = std::function<void(const LogLine&)>;

  Log();
  void info(std::string_view text);
  void error(std::string_view text);
  void write(LogLevel level, std::string_view text);

  /// Returns an id for remove_listener.
  int add_listener(Listener listener);
  void remove_listener(int id);
  /// Keeps lines off standard error (tests); listeners still get them.
  void set_quiet(bool quiet) { quiet_ = quiet; }

 private:
  std::vector<std::pair<int, Listener>> listeners_;
  int next_id_ = 1;
  bool quiet_ = false;
};

}  // namespace motor
