// Another program run beside the game: started from an argument list (never through a shell),
// its standard output read line by line without blocking, its end noticed by polling. The
// game's long jobs (a video export) run this way, so no second engine shares the process.
// Owned by whoever started it; main thread. A child still running when its owner goes is
// asked to stop (SIGTERM) and reaped.
#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class ChildProcess {
 public:
  // Null (and `error`) when `argv` is empty or the program cannot be started.
  [[nodiscard]] static std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& argv,
                                                           std::string* error = nullptr);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // The whole lines printed since the last call (without their newlines); never blocks.
  [[nodiscard]] std::vector<std::string> ReadLines();
  // The exit code once the program has ended (-1 when a signal ended it); none while it runs.
  [[nodiscard]] std::optional<int> Poll();
  // Asks the program to stop.
  void Terminate();

 private:
  ChildProcess(pid_t pid, int output) : pid_(pid), output_(output) {}
  pid_t pid_;
  int output_;
  std::string buffer_;
  std::optional<int> exit_;
};

}  // namespace engine
