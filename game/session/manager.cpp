#include "game/session/manager.h"

#include "base/storage/runtime_storage_data.h"
#include "base/storage/save_file.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/platform/log.h"
#include "engine/platform/preferences.h"
#include "game/screens/loading_canvas.h"
#include "game/screens/screen_lookup.h"

namespace {
constexpr const char* kDataKey = "Data";
}

void Manager::OnCloned(const engine::CloneMap& map) {
  loadingCanvas = map.Map(loadingCanvas);
}

void Manager::Awake() {
  // Frame pacing and single touch come first, before the manager registers itself.
  engine::Clock& clock = GetEngine().GetClock();
  clock.vSyncCount = 1;
  clock.targetFrameRate = 60;
  if (auto* input = GetEngine().GetService<engine::Input>()) input->multiTouchEnabled = false;

  MonoSingletonGlobal<Manager>::Awake();
  if (IsDestroyed()) return;

  auto* prefs = GetEngine().GetService<engine::Preferences>();
  // The save files decide, not only the preference: losing or damaging the preferences file
  // may cost preferences, never progress.
  const bool hasData =
      (prefs && prefs->GetInt(kDataKey, 0) != 0) || RuntimeStorageData::HasSaveFiles();
  if (hasData) {
    RuntimeStorageData::ReadData();
  } else {
    // First launch: defaults in memory; nothing reaches the disk before the first pause.
    RuntimeStorageData::CreateData();
  }
  if (prefs) prefs->SetInt(kDataKey, 1);
}

void Manager::Start() {
  GetEngine().GetClock().SetTimeScale(1);
  if (loadingCanvas) loadingCanvas->Show([this] { CompleteOpenAd(); }, 0.0f, 0.9f, 15.0f);
}

void Manager::CompleteOpenAd() {
  if (IsLockedCompleteOpenAd) return;
  IsLockedCompleteOpenAd = true;
  engine::Log::Info("[Manager] Complete ad");
  IsLoading = false;
  // Showing again completes the 15-second fill, whose completion re-enters here and stops at
  // the lock above.
  if (loadingCanvas) {
    LoadingCanvas* canvas = loadingCanvas;
    canvas->Show([canvas] { canvas->Hide(); }, 0.9f, 1.0f, 1.0f);
  }
}

void Manager::CaculateRCoin(int value, const std::function<void(int)>& confirm,
                            const std::function<void()>& reject) {
  PlayerSerializable* player = RuntimeStorageData::Player.get();
  if (!player) {
    if (reject) reject();
    return;
  }
  const int balance = player->Gold + value;
  if (balance < 0) {
    if (reject) reject();
    return;
  }
  player->Gold = balance;
  if (confirm) confirm(balance);
}

bool Manager::IsEnoughRCoin(int value) {
  const PlayerSerializable* player = RuntimeStorageData::Player.get();
  return player && player->Gold >= value;
}

void Manager::SaveAll() {
  try {
    RuntimeStorageData::SaveAllData();
  } catch (const SaveFileError& e) {
    // The old file stays as it was; the records stay in memory for the next attempt.
    engine::Log::Error("[Manager] Save failed: {}", e.what());
  }
  if (auto* prefs = GetEngine().GetService<engine::Preferences>()) prefs->Save();
}

void Manager::SavePaidChange() {
  if (auto* manager = Existing<Manager>()) manager->SaveAll();
}

void Manager::OnApplicationPause(bool pause) {
  engine::Log::Info("Application Pause {}", pause ? "True" : "False");
  SaveAll();
}

void Manager::OnApplicationQuit() {
  SaveAll();
}
