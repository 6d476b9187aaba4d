/*
 * Fetches platform services from the current engine on each call and keeps no pointer, so an
 * engine that starts or ends between calls is noticed.
 */
#include "base/storage/storage_platform.h"

#include "engine/core/engine.h"
#include "engine/platform/device.h"
#include "engine/platform/paths.h"
#include "engine/platform/preferences.h"

namespace {

template <typename T>
T* Service() {
  engine::Engine* current = engine::Engine::Current();
  return current ? current->GetService<T>() : nullptr;
}

}  // namespace

std::filesystem::path StoragePlatform::PersistentDataPath() {
  // The default directory covers both cases in which Service returns null: no engine, or an engine
  // without Paths.
  if (const auto* paths = Service<engine::Paths>()) return paths->PersistentDataPath();
  return engine::Paths::DefaultDataDir();
}

engine::Device* StoragePlatform::Device() {
  return Service<engine::Device>();
}

engine::Preferences* StoragePlatform::Preferences() {
  return Service<engine::Preferences>();
}

std::string StoragePlatform::DeviceUniqueIdentifier() {
  const engine::Device* device = Device();
  return device ? device->UniqueIdentifier() : std::string();
}
