/*
 * Forks and execs a program with its standard output sent into a pipe, reads that pipe to its end,
 * then reaps the child for its exit code.
 */
#include "process.h"

#include <sys/wait.h>
#include <unistd.h>

namespace bench {

ProcessResult RunProcess(const std::vector<std::string>& argv) {
  ProcessResult result;
  int pipefd[2];
  if (argv.empty() || pipe(pipefd) != 0) return result;
  const pid_t pid = fork();
  if (pid < 0) return result;
  if (pid == 0) {
    dup2(pipefd[1], STDOUT_FILENO);
    close(pipefd[0]);
    close(pipefd[1]);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  // The parent's copy of the write end must go first, or read would never see end of file.
  close(pipefd[1]);
  char buffer[512];
  for (ssize_t n; (n = read(pipefd[0], buffer, sizeof buffer)) > 0;)
    result.out.append(buffer, static_cast<size_t>(n));
  close(pipefd[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace bench
