// Templates reachable by a resource path ("Prefabs/Character"), registered by the composition
// root when it builds the content. An engine service; main thread only.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/engine.h"

namespace engine {

class Resources final : public EngineService {
 public:
  void Register(std::string path, SceneObject* templateObject) {
    templates_[std::move(path)] = templateObject;
  }
  // The template registered under `path`, or nullptr.
  [[nodiscard]] SceneObject* Load(std::string_view path) const {
    auto it = templates_.find(std::string(path));
    return it == templates_.end() ? nullptr : it->second;
  }

 private:
  std::unordered_map<std::string, SceneObject*> templates_;
};

}  // namespace engine
