// Small static helpers on scene objects used all over the game, plus the save file names.
// Every helper accepts a missing object and then does nothing or answers a default.
// Main thread (scene objects are main-thread only).
#pragma once

#include <algorithm>
#include <ranges>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace engine {
class SceneObject;
}

class StaticVariable {
 public:
  StaticVariable() = delete;

  static constexpr std::string_view DATA_PLAYER = "player.data";
  static constexpr std::string_view DATA_SOUND = "sound.data";

  // Whether the object is active in the hierarchy (itself and every parent on).
  [[nodiscard]] static bool IsActive(const engine::SceneObject* object);
  // Switch the object's own flag on / off unless it already is in that state in the hierarchy
  // (so Show under a switched-off parent sets the flag and the object stays hidden).
  static void Show(engine::SceneObject* object);
  static void Hide(engine::SceneObject* object);
  static void SetActive(engine::SceneObject* object, bool active);

  // The first direct child with exactly that name.
  [[nodiscard]] static engine::SceneObject* FindChildByParent(const engine::SceneObject* parent,
                                                              std::string_view name);
  // The path lookup under `parent` ("A/B"), else a depth-first search through the children.
  [[nodiscard]] static engine::SceneObject* FindChildByRecursion(const engine::SceneObject* parent,
                                                                 std::string_view name);
  [[nodiscard]] static bool IsChild(const engine::SceneObject* parent, std::string_view name);

  // The world position reduced to (x, y); (0, 0) for a missing object.
  [[nodiscard]] static engine::Vec2 position(const engine::SceneObject* object);

  // The colour "#" + hex as HTML writes it; a text that is no colour logs
  // "Invalid hexadecimal color value: " + hex and gives opaque white.
  [[nodiscard]] static engine::Color toColor(std::string_view hex);

  template <std::ranges::input_range Range, typename Item>
  [[nodiscard]] static bool IsFound(const Range& array, const Item& item) {
    return std::ranges::find(array, item) != std::ranges::end(array);
  }

  // Called when a session starts; the console is left as it is.
  static void ClearLog() {}
};
