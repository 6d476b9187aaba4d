// How the storage helpers reach the platform: the current engine's Paths, Device and
// Preferences services. Each lookup answers nullptr (or a fallback) when no engine runs or
// the service is missing, so tools and tests can use the helpers without an engine.
// Main thread, as the services are.
#pragma once

#include <filesystem>
#include <string>

namespace engine {
class Device;
class Preferences;
}  // namespace engine

class StoragePlatform {
 public:
  // The engine's persistent data directory, else the platform's default one.
  [[nodiscard]] static std::filesystem::path PersistentDataPath();
  [[nodiscard]] static engine::Device* Device();
  [[nodiscard]] static engine::Preferences* Preferences();
  // The device's unique identifier, "" without a device.
  [[nodiscard]] static std::string DeviceUniqueIdentifier();
};
