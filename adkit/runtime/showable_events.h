// The four events every full-screen unit owns (shown, load failed, load succeeded, closed),
// with the add/remove faces IAdsShowable hands out and the raisers only the unit calls.
// Main thread only, like the events themselves.
#pragma once

#include "adkit/runtime/ads_event.h"
#include "adkit/runtime/i_ads_showable.h"

namespace TVKit::Ads {

class ShowableEvents : public virtual IAdsShowable {
 public:
  EventSource<>& OnAdShow() final { return onAdShow_; }
  EventSource<>& OnLoadFailed() final { return onLoadFailed_; }
  EventSource<>& OnLoadSucceed() final { return onLoadSucceed_; }
  EventSource<>& OnClosed() final { return onClosed_; }

 protected:
  enum class Start { Prefilled, Empty };
  // Prefilled: each event starts with one empty handler, as the kit's units do; Empty: with
  // none (raising it then calls nobody).
  explicit ShowableEvents(Start start = Start::Prefilled) {
    if (start == Start::Empty) return;
    for (Event<>* event : {&onAdShow_, &onLoadFailed_, &onLoadSucceed_, &onClosed_})
      event->ResetToEmptyHandler();
  }

  void RaiseAdShow() const { onAdShow_.Invoke(); }
  void RaiseLoadFailed() const { onLoadFailed_.Invoke(); }
  void RaiseLoadSucceed() const { onLoadSucceed_.Invoke(); }
  void RaiseClosed() const { onClosed_.Invoke(); }

 private:
  Event<> onAdShow_;
  Event<> onLoadFailed_;
  Event<> onLoadSucceed_;
  Event<> onClosed_;
};

}  // namespace TVKit::Ads
