// Stage and UI pictures: per theme its background, kick flash and light; the loudspeaker, the
// battle split line, buttons, theme buttons, popup panels, the tutorial hand and language flags.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "picture.h"

namespace contentgen {

struct ThemeLook {
  std::string name;  // "Horror"
  Rgb sky, ground, accent;
  std::string costume;
};

void WriteBackground(const ThemeLook& look, const std::filesystem::path& file);
void WriteKickFlash(const ThemeLook& look, const std::filesystem::path& file);
void WriteLight(const ThemeLook& look, const std::filesystem::path& file);
void WriteSpeaker(const std::filesystem::path& file);
void WriteSplitLine(const std::filesystem::path& file);
void WriteButton(const std::string& glyph, Rgb colour, const std::filesystem::path& file);
void WriteThemeButton(const ThemeLook& look, const std::filesystem::path& file);
void WritePanel(const std::string& popup, Rgb colour, const std::filesystem::path& file);
void WriteHand(const std::filesystem::path& file);
void WriteLifeGauge(const std::filesystem::path& file);
void WriteFlag(const std::string& language, const std::filesystem::path& file);

}  // namespace contentgen
