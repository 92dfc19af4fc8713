#include "app/run_options.hpp"

namespace busao {

Recording::Recording(EngineServices& engine, const RunOptions& options) {
  if (!options.script.empty()) {
    script_ = Script::read(options.script);
    if (options.trace.empty())
      if (int line = script_->samples_line())
        throw motor::SceneError(options.script + ":" + std::to_string(line) +
                                ": \"sample\" writes to the trace, and this run has no --trace FILE");
  }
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
