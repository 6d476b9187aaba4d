/*
 * Checks a web address and starts xdg-open on it. OpenUrl takes its argument list from
 * OpenUrlCommand, which asks IsOpenableUrl first, so a refused address never gets as far as the
 * spawn. The child is waited for on another thread, so a true result means that the opener
 * started, not that a page was shown.
 */
#include "engine/platform/open_url.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <thread>

#include "engine/platform/log.h"

namespace engine {
namespace {

// `prefix` must be given in lower case: only the characters of `text` are folded.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return a == std::tolower(static_cast<unsigned char>(b));
         });
}

}  // namespace

bool IsOpenableUrl(std::string_view url) {
  std::string_view rest;
  if (StartsWithNoCase(url, "https://"))
    rest = url.substr(8);
  else if (StartsWithNoCase(url, "http://"))
    rest = url.substr(7);
  else
    return false;
  if (rest.empty() || rest.front() == '/') return false;  // no host
  return std::none_of(url.begin(), url.end(), [](char c) {
    // Without the cast, UTF-8 bytes above 0x7f would be negative where char is signed and count as
    // control characters.
    auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
  });
}

std::optional<std::vector<std::string>> OpenUrlCommand(std::string_view url) {
  if (!IsOpenableUrl(url)) return std::nullopt;
  return std::vector<std::string>{"xdg-open", std::string(url)};
}

bool OpenUrl(std::string_view url) {
  std::optional<std::vector<std::string>> command = OpenUrlCommand(url);
  if (!command) {
    Log::Warning("[OpenUrl] Refused to open \"{}\": only http and https addresses are opened", url);
    return false;
  }
  std::vector<char*> argv;
  // argv points into the strings of `command`, which must stay alive and unchanged until the spawn
  // returns.
  for (std::string& arg : *command) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = ::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
  // posix_spawnp returns the error number itself, so rc and not errno is what strerror gets.
  if (rc != 0) {
    Log::Warning("[OpenUrl] Cannot start {}: {}", argv[0], std::strerror(rc));
    return false;
  }
  // xdg-open hands the address to the browser and exits; a detached waiter reaps it so no
  // zombie stays behind and the frame never blocks. It touches no game state.
  std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
  return true;
}

}  // namespace engine
