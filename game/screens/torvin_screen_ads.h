// The screens' ads through the ad kit's manager: every full-screen ad of the screens goes
// through OPEN_AD_NATIVE and the banner is BANNER_NATIVE. The manager is looked up at each
// call, so the adapter can be made before the ad stack starts; without a manager a full-screen
// request answers false at once and the banner calls do nothing. One full-screen request at a
// time: a second one while the first has not answered (a locked character clicked twice, the
// add-slot button after it) answers false at once instead of queueing a second ad. A request
// the manager would drop unanswered, its key already waiting in the manager's queue (a periodic
// ad queued behind the one on screen), answers false at once too and is never handed over, so
// no request of the screens is left waiting for ever. The purpose is on the loading gate's
// panel while the gate works for this request, to its answer: a request queued behind another
// ad says it once it is next in line with the panel down, or once it has left the queue. Main
// thread.
#pragma once
#include <memory>
#include <string>

#include "game/screens/screen_ads.h"

class TorvinScreenAds final : public ScreenAds {
 public:
  void ShowAd(std::string purpose, std::function<void(bool)> onComplete) override;
  void ShowBanner() override;
  void HideBanner() override;

  [[nodiscard]] bool Pending() const { return state_->pending; }

 private:
  // Shared with the answer of the request in flight and with the wait to say its purpose,
  // which may outlive this adapter.
  struct State {
    bool pending = false;
    unsigned request = 0;  // which request `pending` is about
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();

  static void SayPurposeWhenServed(std::shared_ptr<State> state, unsigned request,
                                   std::string purpose);
};
