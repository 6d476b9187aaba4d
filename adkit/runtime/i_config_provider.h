// Prepares an SDK before consent is requested. Run once by AdsManager::Initialize, on the
// main thread, in the order the providers were given.
#pragma once

namespace TVKit::Ads {

class IConfigProvider {
 public:
  virtual ~IConfigProvider() = default;
  virtual void RunConfig() = 0;
};

}  // namespace TVKit::Ads
