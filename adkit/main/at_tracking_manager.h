// The tracking-authorization request of an iOS build. The ads manager hands it to the start-up
// sequencer; on Android nothing asks for it and it only logs. Main thread.
#pragma once

namespace TVKit::Ads::Main {

class ATTrackingManager {
 public:
  static void ShowRequest();
};

}  // namespace TVKit::Ads::Main
