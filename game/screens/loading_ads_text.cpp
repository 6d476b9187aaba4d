#include "game/screens/loading_ads_text.h"

void LoadingAdsText::OnEnable() {
  loop_ = StartCoroutine(Dots());
}

void LoadingAdsText::OnDisable() {
  // Deactivation stops the task anyway; the next activation starts again at no dots.
  StopCoroutine(loop_);
  loop_ = {};
}

engine::Task LoadingAdsText::Dots() {
  int count = 0;
  for (;;) {
    if (label) label->text = baseText + std::string(static_cast<size_t>(count), '.');
    co_await engine::WaitRealSeconds{dotInterval};
    count = (count + 1) % (maxDots + 1);
  }
}
