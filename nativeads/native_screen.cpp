/*
 * Falls back to one function-local static, so the returned reference stays valid without an
 * engine.
 */
#include "nativeads/native_screen.h"

namespace VKit::Monetize::Ads {

const NativeScreen& NativeScreen::Current() {
  static const NativeScreen fallback;
  if (auto* e = engine::Engine::Current())
    if (auto* s = e->GetService<NativeScreen>()) return *s;
  return fallback;
}

}  // namespace VKit::Monetize::Ads
