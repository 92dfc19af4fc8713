#include "app/run_options.hpp"

#include <filesystem>

namespace busao {

namespace {
/// True when both name one file that is there.
bool same_file(const std::string& a, const std::string& b) {
  std::error_code ec;
  return !a.empty() && !b.empty() && std::filesystem::equivalent(a, b, ec) && !ec;
}
}  // namespace

Recording::Recording(EngineServices& engine, const RunOptions& options) {
  if (!options.script.empty()) {
    script_ = Script::read(options.script);
    if (options.trace.empty())
      if (int line = script_->samples_line())
        throw motor::SceneError(options.script + ":" + std::to_string(line) +
                                ": \"sample\" writes to the trace, and this run has no --trace FILE");
  }
  for (const std::string* input : {&options.script, &options.scene})
    if (same_file(options.trace, *input))
      throw motor::SceneError(options.trace + ": the trace would write over the " +
                              (input == &options.script ? "script" : "scene") + " it was given");
  if (!options.trace.empty()) {
    trace_file_.open(options.trace, std::ios::binary | std::ios::trunc);
    if (!trace_file_) throw motor::SceneError(options.trace + ": cannot write the trace file");
    trace_ = std::make_unique<Trace>(engine, trace_file_);
  }
  if (script_) script_->attach(engine, trace_.get());
}

Recording::~Recording() {
  trace_.reset();
  trace_file_.flush();
}

}  // namespace busao
