// Templates reachable by a resource path ("Prefabs/Character"), registered by the composition
// root when it builds the content, either built or to be built when first asked for. An engine
// service; main thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/engine.h"

namespace engine {

class Resources final : public EngineService {
 public:
  void Register(std::string path, SceneObject* templateObject) {
    pending_.erase(path);
    templates_[std::move(path)] = templateObject;
  }
  // A template `build` makes the first time it is asked for (it may give nullptr): a catalog
  // has many characters and a session places a few, so start-up builds none of their figures.
  void RegisterLazy(std::string path, std::function<SceneObject*()> build) {
    templates_.erase(path);
    pending_[std::move(path)] = std::move(build);
  }
  // The template registered under `path`, built now if it was registered lazily; or nullptr.
  [[nodiscard]] SceneObject* Load(std::string_view path) {
    const std::string key(path);
    if (auto it = templates_.find(key); it != templates_.end()) return it->second;
    auto pending = pending_.find(key);
    if (pending == pending_.end()) return nullptr;
    const std::function<SceneObject*()> build = std::move(pending->second);
    pending_.erase(pending);
    return templates_[key] = build();
  }

 private:
  std::unordered_map<std::string, SceneObject*> templates_;
  std::unordered_map<std::string, std::function<SceneObject*()>> pending_;
};

}  // namespace engine
