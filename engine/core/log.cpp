/*
 * Writes each line to a colored standard-error console unless quiet is set, then hands it to the
 * listeners in the order they were added.
 */
#include "engine/core/log.hpp"

#include <algorithm>

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace motor {
namespace {
spdlog::logger& console() {
  // Built once, on first use, because spdlog throws when a logger name is registered twice.
  static std::shared_ptr<spdlog::logger> logger = [] {
    auto l = spdlog::stderr_color_st("motor");
    l->set_pattern("[%l] %v");
    return l;
  }();
  return *logger;
}
}  // namespace

Log::Log() = default;

void Log::info(std::string_view text) { write(LogLevel::Info, text); }
void Log::error(std::string_view text) { write(LogLevel::Error, text); }

void Log::write(LogLevel level, std::string_view text) {
  if (!quiet_) {
    if (level == LogLevel::Error)
      console().error("{}", text);
    else
      console().info("{}", text);
  }
  const LogLine line{level, std::string(text)};
  // A listener may remove itself; walk a copy.
  auto listeners = listeners_;
  // A listener removed by an earlier one during this walk still gets the current line.
  for (auto& [id, listener] : listeners) listener(line);
}

int Log::add_listener(Listener listener) {
  listeners_.emplace_back(next_id_, std::move(listener));
  // Ids count up and are not reused.
  return next_id_++;
}

void Log::remove_listener(int id) {
  std::erase_if(listeners_, [id](auto& p) { return p.first == id; });
}

}  // namespace motor
