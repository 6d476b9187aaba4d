// "My mixes": a window over the home screen listing the player's kept mixes, newest first, five
// to a page: each with its name, theme, length and date, and Play, Rename, Delete (pressed
// twice) and Export video. A name is typed in place (letters, digits and spaces; Enter
// keeps it, Escape drops it). The keyboard works it too: Up and Down pick a mix, Enter plays,
// F2 renames, Delete deletes, E exports, Left and Right turn the page, Escape closes. While it is
// open nothing under it takes a touch or a key. A component on the window's backdrop; main
// thread only.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/input/key_code.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/mix/mix_library.h"

class MixControls;
namespace engine {
class UiKit;
}

class MyMixesPanel : public engine::Cloneable<MyMixesPanel> {
 public:
  static constexpr int kRows = 5;

  struct Row {
    engine::Image* background = nullptr;
    engine::Text* name = nullptr;
    engine::Text* details = nullptr;
    engine::Text* deleteLabel = nullptr;
  };

  MixControls* controls = nullptr;
  std::vector<Row> rows;
  engine::Text* page = nullptr;
  engine::Text* status = nullptr;
  engine::Text* empty = nullptr;
  engine::RectTransform* progress = nullptr;      // the export's bar, its fill below
  engine::RectTransform* progressFill = nullptr;  // sized to the share done
  engine::Text* progressLabel = nullptr;

  // Builds the window (inactive) on `parent` and wires it to `controls`.
  static MyMixesPanel& Build(const engine::UiKit& kit, engine::SceneObject& parent,
                             MixControls& controls);

  void Show();
  void Hide();
  [[nodiscard]] bool IsShown() const;
  // True while a name is being typed or the window is open: the keyboard is this window's.
  [[nodiscard]] bool TakesKeyboard() const { return IsShown(); }

  // The row `index` of the page shown (-1: none); what the buttons act on.
  void PlayRow(int index);
  void RenameRow(int index);
  void DeleteRow(int index);
  void ExportRow(int index);
  void TurnPage(int step);

  [[nodiscard]] const std::vector<MixEntry>& Entries() const { return entries_; }
  [[nodiscard]] int Selected() const { return selected_; }
  [[nodiscard]] int Editing() const { return editing_; }

  void OnCloned(const engine::CloneMap& map) override;

 protected:
  void Update() override;

 private:
  void Refresh();
  void Draw();
  void Say(const std::string& text);
  void HandleKey(engine::KeyCode key, bool shift);
  void FinishRename(bool keep);
  [[nodiscard]] const MixEntry* EntryOf(int row) const;

  std::vector<MixEntry> entries_;
  int first_ = 0;        // index of the page's first entry
  int selected_ = 0;     // row on the page
  int editing_ = -1;     // row whose name is typed
  int confirming_ = -1;  // row whose Delete was pressed once
  std::string typed_;
};
