// Network reachability as the platform reports it. Main thread. On desktop the network is
// taken as reachable over the local area unless a test or a setting says otherwise.
#pragma once

#include "engine/core/engine.h"

namespace engine {

enum class NetworkReachability {
  NotReachable,
  ReachableViaCarrierDataNetwork,
  ReachableViaLocalAreaNetwork
};

class Network final : public EngineService {
 public:
  [[nodiscard]] NetworkReachability Reachability() const { return reachability_; }
  [[nodiscard]] bool IsReachable() const {
    return reachability_ != NetworkReachability::NotReachable;
  }
  void SetReachability(NetworkReachability r) { reachability_ = r; }

 private:
  NetworkReachability reachability_ = NetworkReachability::ReachableViaLocalAreaNetwork;
};

}  // namespace engine
