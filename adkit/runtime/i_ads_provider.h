// Declared for symmetry with the other providers; nothing implements it yet.
#pragma once

namespace TVKit::Ads {

class IAdsProvider {
 public:
  virtual ~IAdsProvider() = default;
  virtual void Initialize() = 0;
};

}  // namespace TVKit::Ads
