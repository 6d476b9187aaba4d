// The launch screen's driver: starts the ads manager, shows the first full-screen ad as soon
// as it has loaded (a priority key first, when one is set and it loads), and fills the
// loading bar over `timeLoading` seconds of game time, ten times faster once the first ad has
// been handed over; raises onEndLoading when the bar is full. A component on the launch
// screen's object; main thread only.
#pragma once

#include <memory>
#include <string>

#include "adkit/main/ad_type.h"
#include "engine/core/component.h"
#include "engine/ui/ui_event.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine

namespace TVKit::Ads::Main {

class TorvinAdsManager;

class TorvinAdsFirst final : public engine::Cloneable<TorvinAdsFirst> {
 public:
  static constexpr float WaitSecondsReal = 0.2f;
  static constexpr float SpeedAfterAd = 10.0f;

  // Editor values.
  engine::Slider* sliderLoading = nullptr;
  engine::Text* txtLoadingPercent = nullptr;
  float timeLoading = 15;
  AD_TYPE adTypeFirst = AD_TYPE::INTER_FORCE;
  bool usePriorityAd = true;
  AD_TYPE adTypePriority = AD_TYPE::INTER_OPEN;
  bool stopRetryLoadAfterLoading = false;
  engine::UiEvent<> onBeginLoading;
  engine::UiEvent<> onEndLoading;

  [[nodiscard]] float MultiSpeed() const { return multiSpeed_; }
  [[nodiscard]] int PriorityLoadState() const { return priorityLoadState_; }
  [[nodiscard]] bool PriorityDone() const { return priorityDone_; }
  // The progress last shown (unclamped, as the slider receives it).
  [[nodiscard]] float Progress() const { return progress_; }

  // Shows progress p: the slider gets p, the label the whole percentage of min(p, 1),
  // halves going to the even neighbour.
  void SetProgress(float p);
  [[nodiscard]] static std::string PercentText(float p);

  void OnCloned(const engine::CloneMap& map) override;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Task WaitFirstAd();
  engine::Task Loading();
  [[nodiscard]] bool PriorityApplies() const {
    return usePriorityAd && adTypePriority != adTypeFirst;
  }
  [[nodiscard]] static TorvinAdsManager* Manager();

  float multiSpeed_ = 1;
  int priorityLoadState_ = 0;
  bool priorityDone_ = false;
  float progress_ = 0;
  // Load callbacks outlive this component in the units they were given to.
  std::shared_ptr<char> alive_;
};

}  // namespace TVKit::Ads::Main
