// Base of the UI controls the pointer selects (buttons, sliders). Pressing one makes it the
// event system's selected element. A control that is not interactable (itself, or through an
// alpha group above it) ignores the pointer and draws its target graphic with the disabled
// tint. Main thread.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Graphic;
class AlphaGroup;

class Selectable : public Component {
 public:
  // The graphic tinted by the control's state (the object's own graphic when unset).
  Graphic* targetGraphic = nullptr;
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  [[nodiscard]] bool Interactable() const { return interactable_; }
  void SetInteractable(bool interactable);
  // Interactable here and allowed by every alpha group above.
  [[nodiscard]] bool IsInteractable() const;

  void OnCloned(const CloneMap& map) override;

 protected:
  void OnEnable() override { ApplyTint(); }
  void Update() override { ApplyTint(); }
  void ApplyTint();

 private:
  // The own graphic and the alpha groups from here up, as of a scene structure version (they
  // are looked up again when the scene changed; a copy starts without them).
  struct Lookups {
    Lookups() = default;
    Lookups(const Lookups& /*other*/) {}
    // Copies nothing, so assigning to itself is as harmless as any other assignment.
    Lookups& operator=(const Lookups& /*other*/) {  // NOLINT(bugprone-unhandled-self-assignment)
      return *this;
    }
    uint64_t version = UINT64_MAX;
    Graphic* graphic = nullptr;
    std::vector<AlphaGroup*> groups;
  };
  const Lookups& Refresh() const;
  // Whether every alpha group among `found` lets the pointer through.
  [[nodiscard]] static bool AllowedBy(const Lookups& found);

  bool interactable_ = true;
  mutable Lookups lookups_;
};

}  // namespace engine
