// Opens a web address in the user's browser through xdg-open. The address travels as one
// argv element of a spawned process (never through a shell), and only http and https
// addresses are accepted. Main thread; does not wait for the browser.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// True when the URL may be opened: an http:// or https:// scheme (any case), a host, and no
// control characters or spaces.
[[nodiscard]] bool IsOpenableUrl(std::string_view url);

// The argv OpenUrl spawns, or nullopt when the URL is refused.
[[nodiscard]] std::optional<std::vector<std::string>> OpenUrlCommand(std::string_view url);

// False (with a warning) when the URL is refused or the opener cannot be started.
bool OpenUrl(std::string_view url);

}  // namespace engine
