// Common root of every ad unit object, so one table can own units of different kinds and
// ask each which interfaces it offers (dynamic_cast). Main thread only.
#pragma once

namespace TVKit::Ads {

class IAdsObject {
 public:
  virtual ~IAdsObject() = default;

 protected:
  IAdsObject() = default;
  IAdsObject(const IAdsObject&) = default;
  IAdsObject& operator=(const IAdsObject&) = default;
};

}  // namespace TVKit::Ads
