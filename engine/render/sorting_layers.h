// The project's sorting layers, lowest first; renderers and canvases name theirs. An unknown
// name sorts as "Default". An engine service holding settings; main thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"

namespace engine {

class SortingLayers final : public EngineService {
 public:
  SortingLayers() = default;
  explicit SortingLayers(std::vector<std::string> names) : names_(std::move(names)) {}

  void SetLayers(std::vector<std::string> names) { names_ = std::move(names); }
  [[nodiscard]] const std::vector<std::string>& Layers() const { return names_; }
  [[nodiscard]] int Order(std::string_view name) const;

 private:
  std::vector<std::string> names_{"Default"};
};

}  // namespace engine
