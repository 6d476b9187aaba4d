/*
 * Beat reports and the session state drive the stage visuals here. SettingBackground applies the
 * current theme once per call, OnBeat reacts to reports between Start and OnDestroy, and Update
 * moves the battle split line each frame while the session is Playing. Mode3Complete moves that
 * same line by tween, so the two must not run together: the state has to leave Playing first, or
 * Update overwrites the tween's x every frame.
 */
#include "game/stage/background_detection.h"

#include "engine/tween/object_tweens.h"
#include "game/session/game_manager.h"
#include "game/stage/sound_spawn.h"

namespace {

void SetActive(engine::SceneObject* object, bool active) {
  if (object) object->SetActive(active);
}

}  // namespace

void BackgroundDetection::OnCloned(const engine::CloneMap& map) {
  BackgroundEffect = map.Map(BackgroundEffect);
  LightAnimation = map.Map(LightAnimation);
  for (auto& data : backgroundDatas) data.Light = map.Map(data.Light);
  backgroudBase = map.Map(backgroudBase);
  backgroudEffect = map.Map(backgroudEffect);
  for (auto& speaker : speakers) speaker = map.Map(speaker);
  ModeObject = map.Map(ModeObject);
  Mode3Object = map.Map(Mode3Object);
  Mode3SplitObject = map.Map(Mode3SplitObject);
}

void BackgroundDetection::Start() {
  if (SoundSpawn* sounds = SoundSpawn::Get()) {
    sounds->Subscribe(BeatDetection(this, &BackgroundDetection::OnBeat));
    subscribed_ = true;
  }
}

void BackgroundDetection::OnDestroy() {
  // The spawner is looked up again because it may already be gone when the scene is torn down.
  if (subscribed_)
    if (SoundSpawn* sounds = SoundSpawn::Get())
      sounds->Unsubscribe(BeatDetection(this, &BackgroundDetection::OnBeat));
  MonoSingleton<BackgroundDetection>::OnDestroy();
}

void BackgroundDetection::SettingBackground() {
  GameManager* game = GameManager::Get();
  if (!game) return;
  // Every entry is visited, not just the match, so the lights of the other themes go off. With no
  // entry for the theme, the previous pictures stay.
  for (const BackgroundData& data : backgroundDatas) {
    if (data.Style == game->Style) {
      if (backgroudBase) backgroudBase->sprite = data.Normal;
      if (backgroudEffect) backgroudEffect->sprite = data.Kick;
      SetActive(data.Light, true);
    } else {
      SetActive(data.Light, false);
    }
  }
  // The default list is asked first, so it wins for a theme in both lists; a theme in neither
  // leaves speakers and mode objects as they were.
  if (game->IsGameDefault()) {
    for (engine::SceneObject* speaker : speakers) SetActive(speaker, true);
    SetActive(ModeObject, true);
    SetActive(Mode3Object, false);
  } else if (game->IsGameCustom()) {
    for (engine::SceneObject* speaker : speakers) SetActive(speaker, false);
    SetActive(ModeObject, false);
    SetActive(Mode3Object, true);
  }
}

void BackgroundDetection::OnBeat(const engine::BeatReport& report) {
  switch (report.kind) {
    case engine::BeatKind::Energy:
      if (LightAnimation) LightAnimation->SetAnimation(LightAnimationClip, false);
      break;
    case engine::BeatKind::Kick:
      Flash();
      break;
    case engine::BeatKind::Snare:
    case engine::BeatKind::HitHat:
      break;
  }
}

void BackgroundDetection::Flash() {
  auto* tweens = GetEngine().GetService<engine::TweenManager>();
  engine::SpriteRenderer* layer = BackgroundEffect;
  if (!tweens || !layer) return;
  // Each kick restarts the rise from whatever alpha the flash has reached.
  tweens->KillTarget(layer);
  // Only alpha is read and written, so the layer's tint is kept. A full flash lasts 0.05 + 0.1 =
  // 0.15 seconds.
  auto getter = [layer] { return layer->color.a; };
  auto setter = [layer](float a) { layer->color.a = a; };
  // One timeline, so the fall starts on the very sample the rise ends.
  tweens->CreateSequence()
      .Append(tweens->To(getter, setter, kFlashAlpha, kFlashRiseSeconds).SetTarget(layer))
      .Append(tweens->To(getter, setter, 0.0f, kFlashFallSeconds).SetTarget(layer))
      .SetTarget(layer);
}

void BackgroundDetection::Update() {
  GameManager* game = GameManager::Get();
  if (!game || game->State != GameState::Playing || game->Style != GameStyle::Battle) return;
  if (!Mode3SplitObject || !mode3TargetPosition) return;
  const engine::Vec3 marker = mode3TargetPosition();
  // Only x follows the marker: the line keeps its own height, and z is set to 0.
  Mode3SplitObject->SetWorldPosition({marker.x, Mode3SplitObject->WorldPosition().y, 0});
}

void BackgroundDetection::Mode3Complete() {
  if (!Mode3SplitObject) return;
  const float x = Mode3SplitObject->WorldPosition().x;
  // At exactly 0 the line leans to neither side, so it stays where it is.
  if (x == 0) return;
  auto* tweens = GetEngine().GetService<engine::TweenManager>();
  if (!tweens) {
    engine::Vec3 at = Mode3SplitObject->WorldPosition();
    // Without a tween service the line jumps straight to the end position: x = 1.2 goes to 5, x =
    // -0.3 to -5.
    at.x = x > 0 ? 5.0f : -5.0f;
    Mode3SplitObject->SetWorldPosition(at);
    return;
  }
  // Drops a move still running, so a repeated call does not leave two tweens pulling on the same
  // x.
  engine::KillTweens(*tweens, *Mode3SplitObject);
  engine::TweenWorldMoveX(*tweens, *Mode3SplitObject, x > 0 ? 5.0f : -5.0f, 0.5f);
}
