// The application controller: frame pacing, the player's records loaded or created at launch,
// the start-up loading bar that gives the first ad its chance, saving whenever the app goes to
// the background or quits, and a few application-wide flags the screens and ad moments read.
// Global singleton (survives scene changes); main thread only.
#pragma once

#include <functional>
#include <string>

#include "base/pattern/mono_singleton_global.h"

class LoadingCanvas;

class Manager : public engine::Cloneable<Manager, MonoSingletonGlobal<Manager>> {
 public:
  bool IsLoading = true;  // the loading overlay is still up; cleared once by CompleteOpenAd
  bool IsIngame = true;
  std::string IngameScreenID;  // "HomeUICanvas" or "GameUICanvas", the screen last shown
  bool IsFirebase = false;
  bool IsPopupUnlock = true;
  double InterAutoReloadTimer = 30;
  bool IsLockedCompleteOpenAd = false;
  LoadingCanvas* loadingCanvas = nullptr;

  // Ends the loading phase; only the first call does anything.
  void CompleteOpenAd();
  // Adds `value` (negative to spend) to the coins when the result is not negative.
  static void CaculateRCoin(int value, const std::function<void(int)>& confirm,
                            const std::function<void()>& reject);
  [[nodiscard]] static bool IsEnoughRCoin(int value);

  void OnCloned(const engine::CloneMap& map) override;

  // Writes both records and the preferences now; a write error is logged, the records stay in
  // memory. Called at pause and quit, and right after every change the player paid for (an
  // ad watched, an unlock, a daily claim), so a crash never takes one away.
  void SaveAll();
  // SaveAll() on the running controller; nothing without one.
  static void SavePaidChange();

 protected:
  void Awake() override;
  void Start() override;
  void OnApplicationPause(bool pause) override;
  void OnApplicationQuit() override;
};
