// Common root of every ad unit object, so one table can own units of different kinds; the
// ads manager keeps beside each the faces it uses (full-screen unit, banner), set when it
// built the unit. Main thread only.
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
