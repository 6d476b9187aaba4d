/*
 * Writes a small text report when the process receives one of the signals in kSignals. Install
 * prepares what the handler needs in one static state: the report path, a log sink that copies
 * lines into a ring, an alternate stack and finally the handlers. On a fatal signal OnFatalSignal
 * has Write put that state into the file through plain system calls, then raises the signal again.
 * Uninstall restores the previous handlers before it removes the sink.
 */
#include "engine/platform/crash_report.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
#include <cstring>
#include <ctime>
#include <string>

#include "engine/platform/log.h"

namespace engine {
namespace {

constexpr std::array kSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Everything the handler reads is set up before the handlers go in, and fixed-size: the
// handler must not allocate. Lines are written under the log lock, one writer at a time.
struct CrashState {
  std::array<char, 4096> path = {};
  std::array<std::array<char, CrashReport::kLineBytes>, CrashReport::kLines> lines = {};
  std::array<size_t, CrashReport::kLines> lengths = {};
  // Counts the lines stored so far; the slot is this number modulo kLines.
  std::atomic<size_t> next{0};
  std::atomic<bool> installed{false};
  int sinkId = -1;
  std::array<struct sigaction, kSignals.size()> previous = {};
  // The handler runs on its own stack, so a stack overflow still gets a report.
  alignas(16) std::array<char, size_t{64}* 1024> altStack = {};
};

CrashState& State() {
  // Install calls this before it sets the handlers, so the static is already built when a signal
  // arrives.
  static CrashState state;
  return state;
}

const char* SignalName(int signal) {
  switch (signal) {
    case SIGSEGV:
      return "SIGSEGV (invalid memory access)";
    case SIGBUS:
      return "SIGBUS (bus error)";
    case SIGFPE:
      return "SIGFPE (arithmetic error)";
    case SIGILL:
      return "SIGILL (illegal instruction)";
    case SIGABRT:
      return "SIGABRT (aborted)";
    default:
      return "unknown signal";
  }
}

// Carries on after a short write but gives up on an error, so a full disk cannot keep the handler
// looping.
void Put(int fd, const char* text, size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(fd, text, length);
    if (n <= 0) return;
    text += n;
    length -= static_cast<size_t>(n);
  }
}

void Put(int fd, const char* text) {
  Put(fd, text, std::strlen(text));
}

void PutNumber(int fd, long value) {
  // Room for the 20 digits of a 64-bit value and a sign. Digits come out last first: -15 is stored
  // as 5, 1, - and then reversed.
  std::array<char, 24> digits{};
  size_t n = 0;
  const bool negative = value < 0;
  // Negating as unsigned also works for the lowest long, which has no positive counterpart.
  unsigned long v =
      negative ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v > 0);
  if (negative) digits[n++] = '-';
  std::reverse(digits.begin(), digits.begin() + static_cast<std::ptrdiff_t>(n));
  Put(fd, digits.data(), n);
}

// The signal is blocked while its handler runs, so the one raised here is delivered on return,
// with the report already closed.
void OnFatalSignal(int signal) {
  CrashReport::Write(signal);
  // SA_RESETHAND put the default action back: die of the same signal.
  ::raise(signal);
}

}  // namespace

std::filesystem::path CrashReport::Install(const std::filesystem::path& dir) {
  CrashState& s = State();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::array<char, 32> stamp{};
  std::strftime(stamp.data(), stamp.size(), "%Y%m%d-%H%M%S", &local);
  const std::filesystem::path path =
      dir / ("crash-" + std::string(stamp.data()) + "-" + std::to_string(::getpid()) + ".txt");
  const std::string text = path.string();
  // The terminating zero must fit too, so the longest path is 4095 bytes.
  if (text.size() >= s.path.size()) {
    Log::Warning("[CrashReport] the report path is too long: {}", text);
    return {};
  }
  std::memcpy(s.path.data(), text.c_str(), text.size() + 1);
  // A second Install only changes the report's path; the sink and the handlers are already in
  // place.
  if (s.installed.exchange(true)) return path;

  s.sinkId = Log::AddSink([&s](const LogLine& line) {
    // With one writer at a time a relaxed load is enough. The text and length are stored before
    // the release below publishes the count, which Write loads with acquire.
    const size_t slot = s.next.load(std::memory_order_relaxed) % kLines;
    const size_t length = std::min(line.text.size(), kLineBytes);
    std::memcpy(s.lines[slot].data(), line.text.data(), length);
    s.lengths[slot] = length;
    s.next.fetch_add(1, std::memory_order_release);
  });

  stack_t stack{};
  stack.ss_sp = s.altStack.data();
  stack.ss_size = s.altStack.size();
  sigaltstack(&stack, nullptr);
  struct sigaction action {};
  action.sa_handler = OnFatalSignal;
  action.sa_flags = SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &action, &s.previous[i]);
  return path;
}

void CrashReport::Uninstall() {
  CrashState& s = State();
  if (!s.installed.exchange(false)) return;
  for (size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &s.previous[i], nullptr);
  Log::RemoveSink(s.sinkId);
  s.sinkId = -1;
}

bool CrashReport::Write(int signal) noexcept {
  CrashState& s = State();
  if (!s.installed.load() || s.path[0] == '\0') return false;
  const int fd = ::open(s.path.data(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  Put(fd, "Loopstage crashed: signal ");
  PutNumber(fd, signal);
  Put(fd, " ");
  Put(fd, SignalName(signal));
  Put(fd, "\nprocess ");
  PutNumber(fd, static_cast<long>(::getpid()));
  Put(fd, "\nlast log lines:\n");
  const size_t end = s.next.load(std::memory_order_acquire);
  for (size_t i = end > kLines ? end - kLines : 0; i < end; ++i) {
    const size_t slot = i % kLines;
    Put(fd, "  ");
    Put(fd, s.lines[slot].data(), std::min(s.lengths[slot], kLineBytes));
    Put(fd, "\n");
  }
  ::close(fd);
  return true;
}

}  // namespace engine
