// Character figures: per look the body parts as separate PNGs and the skeleton that joins them,
// the bar icons, and the empty-slot placeholder. Pure functions of their inputs.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <string>

#include "picture.h"

namespace contentgen {

struct FigureRecipe {
  std::string id;
  std::string role;        // beats, effects, melodies, voices: the chest emblem
  std::string silhouette;  // stout, boxy, tall, round, spiky
  std::string look;        // the theme the look serves ("Normal", "Kpop", ...)
  std::string costume;     // casual, ghoul, armour, horns, spikes, chef, idol, toy
  Rgb colour;
  Rgb accent;
  std::uint64_t seed = 0;
};

// Writes head.png, body.png, armL.png, armR.png, legL.png, legR.png and skeleton.json.
void WriteFigureLook(const FigureRecipe& recipe, const std::filesystem::path& lookDir,
                     int pixelsPerUnit);
// A square bar icon `size` pixels wide: the look's head on a badge in the character's colour.
void WriteIcon(const FigureRecipe& recipe, const std::filesystem::path& file, int size = 128);
// The grey placeholder: "Horror" is the idle look, "Normal" the highlight while dragging.
void WriteSlotLook(bool highlight, const std::filesystem::path& lookDir, int pixelsPerUnit);
// The standard animations every skeleton carries ("idle", "dance": one beat at 120 BPM).
nlohmann::json SkeletonAnimations();

}  // namespace contentgen
