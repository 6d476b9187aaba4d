// Runs a program as a child process and collects what it prints: the whole-process benchmarks
// (start-up, content generation, memory). Benchmarks only.
#pragma once

#include <string>
#include <vector>

namespace bench {

struct ProcessResult {
  int exitCode = -1;
  std::string out;
};

ProcessResult RunProcess(const std::vector<std::string>& argv);

}  // namespace bench
