// The colour markup log texts carry (`<color=green>..</color>`, `<color=#33cc66>`, `<b>`,
// `<i>`): drawn as terminal colours on a console that shows them, left out everywhere else
// (pipes, the log file). The texts keep their markup; only what is written changes. Pure
// functions, any thread.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// `text` without its markup; anything in angle brackets that is not markup stays.
[[nodiscard]] std::string StripMarkup(std::string_view text);
// `text` with its markup as ANSI SGR sequences. `base` is the sequence the line is drawn in
// (empty: the terminal's default); it is put back wherever a tag closes.
[[nodiscard]] std::string MarkupToAnsi(std::string_view text, std::string_view base = {});

}  // namespace engine
