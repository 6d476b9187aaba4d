/*
 * Starts a program with its standard output tied to a pipe and gives the parent non-blocking reads
 * of it. ReadLines moves what has arrived into buffer_ and hands out the finished lines, while
 * Poll collects the exit status once and keeps it in exit_. The destructor polls first, and
 * signals and waits only for a child that is still running.
 */
#include "engine/platform/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace engine {

std::unique_ptr<ChildProcess> ChildProcess::Start(const std::vector<std::string>& argv,
                                                  std::string* error) {
  auto fail = [error](std::string text) -> std::unique_ptr<ChildProcess> {
    if (error) *error = std::move(text);
    return nullptr;
  };
  if (argv.empty()) return fail("no program");
  std::array<int, 2> ends{};
  if (pipe2(ends.data(), O_CLOEXEC) != 0) return fail(std::strerror(errno));
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copy dup2 makes lacks close-on-exec, so the child keeps its standard output while the
  // pipe's original descriptors close.
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
  pid_t pid = -1;
  const int code = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // As long as the parent held this end, reading would never reach the end of the output.
  close(ends[1]);
  if (code != 0) {
    close(ends[0]);
    return fail(argv[0] + ": " + std::strerror(code));
  }
  fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK);
  return std::unique_ptr<ChildProcess>(new ChildProcess(pid, ends[0]));
}

ChildProcess::~ChildProcess() {
  if (!Poll()) {
    Terminate();
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  if (output_ >= 0) close(output_);
}

std::vector<std::string> ChildProcess::ReadLines() {
  std::array<char, 4096> chunk{};
  for (;;) {
    const ssize_t n = output_ >= 0 ? read(output_, chunk.data(), chunk.size()) : 0;
    if (n > 0) {
      buffer_.append(chunk.data(), static_cast<size_t>(n));
      continue;
    }
    if (n == 0 && output_ >= 0) {
      close(output_);
      output_ = -1;
    }
    break;
  }
  std::vector<std::string> lines;
  // Text without its newline waits in buffer_: "ab\ncd" yields "ab" and keeps "cd" for a later
  // call.
  for (size_t end; (end = buffer_.find('\n')) != std::string::npos;) {
    lines.push_back(buffer_.substr(0, end));
    buffer_.erase(0, end + 1);
  }
  return lines;
}

std::optional<int> ChildProcess::Poll() {
  if (exit_) return exit_;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == pid_) exit_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return exit_;
}

void ChildProcess::Terminate() {
  // After the child is reaped its pid may belong to another process, so no signal is sent then.
  if (!exit_) kill(pid_, SIGTERM);
}

}  // namespace engine
