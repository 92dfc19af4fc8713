#pragma once
// Runs the built `busao` executable (BUSAO_EXE) as a player or a tester would, and
// reads the trace it writes.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace busao::testing {

struct BusaoRun {
  int status = 0;      // the exit status; -1 when it did not exit by itself
  std::string output;  // standard output and standard error together
};

/// Runs `busao ARGS` through the shell, with `environment` (NAME=value ...) before it.
inline BusaoRun run_busao(const std::string& args, const std::string& environment = "") {
  const std::string command = environment + " " + std::string(BUSAO_EXE) + " " + args + " 2>&1";
  BusaoRun r;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {-1, "cannot start " + command};
  std::array<char, 4096> buffer{};
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) r.output.append(buffer.data(), n);
  const int raw = pclose(pipe);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

/// The lines of a trace file, each parsed.
inline std::vector<nlohmann::json> read_trace(const std::filesystem::path& file) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

}  // namespace busao::testing
