// Builders of the stage's scene templates in code: the placed figure (looks, collider, control
// panel), the slot placeholder and the loop player. The composition root builds one figure
// template per catalog entry from the generated looks; tests build them with stand-in
// skeletons. Main thread.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/render/skeleton_data.h"
#include "engine/render/sprite.h"

// The look children a figure carries, one per theme it can be shown in.
inline const std::vector<std::string>& FigureLookNames() {
  static const std::vector<std::string> kLooks = {"Normal",  "Horror",       "Battle",
                                                  "Monster", "Monstrous",    "ItalianBrainrot",
                                                  "Kpop",    "PoppyPlaytime"};
  return kLooks;
}

// The space a figure takes on the stage, in stage units: it stands on its position (its feet),
// its soles a little below, and rises from there. Taps on a figure and drops onto a slot count
// anywhere inside it.
inline constexpr engine::Vec2 kFigureSize{1.5f, 3.1f};
inline constexpr float kFigureBelowFeet = 0.2f;

struct FigureTemplateRecipe {
  std::string id;
  // Skeleton per look name; a look without one gets a bare one-bone skeleton.
  std::map<std::string, std::shared_ptr<const engine::SkeletonData>> looks;
  std::vector<std::string> lookNames = FigureLookNames();
  engine::Color activeColor = engine::Color::White();
  engine::Color inactiveColor{0.35f, 0.35f, 0.35f, 1};
  engine::Vec3 colliderSize{kFigureSize.x, kFigureSize.y, 1.0f};
  // The animation each look plays from the start; a look without it plays its first one.
  std::string animation = "dance";
  // Icons of the control panel, shared by every figure: "BtnRemove", "Muted" (the muted icon),
  // "Audible", "SoloOff", "SoloOn", "Gauge". A missing one leaves its image a plain square.
  std::map<std::string, std::shared_ptr<engine::Sprite>> panelIcons;
};

// Root named by the identifier with Character and a box collider; one child per look with a
// skeleton; "CharacterCanvas" with the panel: gauge (fill image), "BtnRemove", mute button
// (icon states muted / audible), headphone button (icon states solo off / solo on).
engine::SceneObject& BuildFigureTemplate(engine::Scene& scene, const FigureTemplateRecipe& recipe);

// The grey slot figure with its "Normal" and "Horror" looks.
engine::SceneObject& BuildPlaceholderTemplate(
    engine::Scene& scene, std::shared_ptr<const engine::SkeletonData> skeleton = nullptr,
    std::shared_ptr<const engine::SkeletonData> normalSkeleton = nullptr);

// An audio source, a SoundPrefab and a beat detector.
engine::SceneObject& BuildSoundPlayerTemplate(engine::Scene& scene);

// The figure description the content generator writes (figure.json: "ID", "activeColor",
// "inactiveColor", "looks": {look name: skeleton file relative to it}) built into a figure
// template; none, with an error naming the file and field, when it cannot be read.
engine::SceneObject* LoadFigureTemplate(engine::Scene& scene, const std::string& path);
// The placeholder's description (its "Normal" and "Horror" looks) built into its template.
engine::SceneObject* LoadPlaceholderTemplate(engine::Scene& scene, const std::string& path);

// A bare one-bone skeleton (no part picture) with one idle animation.
[[nodiscard]] std::shared_ptr<const engine::SkeletonData> BareSkeleton();
