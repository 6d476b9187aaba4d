/*
 * Shows the kept mixes as a paged list and lets the player play, rename, delete or export them by
 * button or key. Build makes a fixed set of rows; Refresh reads the library into entries_ and
 * pulls page and selection back into range, and Draw writes the current page into the rows. Row
 * numbers count from the top of the page, and EntryOf turns them into entries. editing_ and
 * confirming_ hold the row being renamed or waiting for a second Delete, -1 for none. Update
 * passes key presses to HandleKey and moves the export bar.
 */
#include "game/mix/my_mixes_panel.h"

#include <fmt/format.h>
#include <array>

#include <algorithm>

#include "engine/input/input.h"
#include "engine/ui/ui_kit.h"
#include "game/mix/mix_controls.h"

using engine::KeyCode;
using engine::Place;

namespace {

constexpr engine::Color kRowColour{0.16f, 0.18f, 0.27f, 1};
constexpr engine::Color kSelectedColour{0.27f, 0.31f, 0.48f, 1};
constexpr engine::Color kEditingColour{0.36f, 0.3f, 0.12f, 1};
constexpr float kRowHeight = 96;

// The character a key types into a name, or 0.
char Typed(KeyCode key, bool shift) {
  // Relies on the letter keys being numbered in a row: C is 2 after A, so it gives 'c', or 'C'
  // with shift.
  if (key >= KeyCode::A && key <= KeyCode::Z)
    return static_cast<char>((shift ? 'A' : 'a') +
                             (static_cast<int>(key) - static_cast<int>(KeyCode::A)));
  // Shift makes no difference to digits, so the signs above them cannot be typed.
  if (const int digit = engine::DigitOf(key); digit >= 0) return static_cast<char>('0' + digit);
  if (key == KeyCode::Space) return ' ';
  return 0;
}

}  // namespace

MyMixesPanel& MyMixesPanel::Build(const engine::UiKit& kit, engine::SceneObject& parent,
                                  MixControls& controls) {
  // The window stays below the top edge, where a banner may show.
  const engine::PopupNodes nodes =
      kit.Popup("MyMixes", &parent, {0, 0, 0, 0.7f}, "Window", Place::At({0, -60}, {1560, 860}));
  engine::SceneObject& window = nodes.window.Object();
  engine::UiKit::Fill(window, {0.1f, 0.11f, 0.18f, 1});
  // The panel is a component of the backdrop, which holds the window, so switching its own object
  // on or off shows or hides the whole popup.
  auto& panel = nodes.backdrop.Object().AddComponent<MyMixesPanel>();
  panel.controls = &controls;
  kit.Label("Title", &window, Place::At({0, -60}, {1200, 90}, {0.5f, 1}), "My mixes",
            {.fontSize = 60});
  kit.PictureButton("BtnClose", &window, Place::At({-60, -60}, {90, 90}, {1, 1}), "BtnClose",
                    &panel, &MyMixesPanel::Hide);

  const engine::TextStyle small{.fontSize = 28};
  for (int i = 0; i < kRows; ++i) {
    // Rows are 108 apart, their height of 96 plus a gap of 12: the first at -170, the second at
    // -278.
    const float y = -170 - static_cast<float>(i) * (kRowHeight + 12);
    engine::RectTransform& row = kit.Node(fmt::format("Row{}", i), &window,
                                          Place::At({0, y}, {1480, kRowHeight}, {0.5f, 1}));
    Row out;
    out.background = &engine::UiKit::Fill(row.Object(), kRowColour, false);
    out.name = &kit.Label("Name", &row.Object(), Place::At({-400, 20}, {640, 50}), "",
                          {.fontSize = 34, .alignment = engine::TextAnchor::MiddleLeft});
    out.details = &kit.Label("Details", &row.Object(), Place::At({-400, -26}, {640, 40}), "",
                             {.fontSize = 26,
                              .color = {0.75f, 0.78f, 0.9f, 1},
                              .alignment = engine::TextAnchor::MiddleLeft});
    struct Action {
      const char* name;
      const char* text;
      engine::Color colour;
      void (MyMixesPanel::*act)(int);
      float x;
      float width;
    };
    const std::array<Action, 4> actions = {{
        {"BtnPlay", "Play", {0.16f, 0.6f, 0.36f, 1}, &MyMixesPanel::PlayRow, 90, 150},
        {"BtnRename", "Rename", {0.2f, 0.42f, 0.75f, 1}, &MyMixesPanel::RenameRow, 255, 150},
        {"BtnDelete", "Delete", {0.72f, 0.22f, 0.26f, 1}, &MyMixesPanel::DeleteRow, 420, 150},
        {"BtnExport", "Export video", {0.5f, 0.3f, 0.7f, 1}, &MyMixesPanel::ExportRow, 615, 210},
    }};
    for (const Action& action : actions) {
      const float width = action.act == &MyMixesPanel::ExportRow ? 200.f : 160.f;
      // The longer text of the export button needs more width, so it is also moved 20 to the
      // right, from 615 to 635.
      const float at = action.act == &MyMixesPanel::ExportRow ? action.x + 20 : action.x;
      const engine::LabelledButton button =
          kit.ColourButton(action.name, &row.Object(), Place::At({at, 0}, {width, 76}),
                           action.colour, action.text, small);
      // The method and the row number are captured by value, because both loop variables are gone
      // by the time the button is pressed.
      button.button.onClick.AddListener([&panel, act = action.act, i] { (panel.*act)(i); });
      // Kept because Draw changes this text while a delete waits for its confirmation.
      if (action.act == &MyMixesPanel::DeleteRow) out.deleteLabel = &button.label;
    }
    // Added in order, so rows[i] is the row whose buttons pass i.
    panel.rows.push_back(out);
  }
  panel.empty = &kit.Label("Empty", &window, Place::At({0, 0}, {1300, 200}),
                           "No mixes yet. Play a theme and press Save (or Ctrl+S):\n"
                           "the performance is kept here, ready to replay or make a video of.",
                           {.fontSize = 34, .wordWrap = true});
  const engine::LabelledButton previous =
      kit.ColourButton("BtnPrevious", &window, Place::At({-300, 60}, {160, 70}, {0.5f, 0}),
                       {0.25f, 0.27f, 0.38f, 1}, "<", {.fontSize = 40});
  previous.button.onClick.AddListener([&panel] { panel.TurnPage(-1); });
  const engine::LabelledButton next =
      kit.ColourButton("BtnNext", &window, Place::At({300, 60}, {160, 70}, {0.5f, 0}),
                       {0.25f, 0.27f, 0.38f, 1}, ">", {.fontSize = 40});
  next.button.onClick.AddListener([&panel] { panel.TurnPage(1); });
  panel.page = &kit.Label("Page", &window, Place::At({0, 60}, {400, 60}, {0.5f, 0}), "", small);
  panel.status = &kit.Label("Status", &window, Place::At({0, 130}, {1480, 50}, {0.5f, 0}), "",
                            {.fontSize = 28, .color = {1, 0.85f, 0.5f, 1}});
  // The export's bar sits in the title row, left of the title.
  engine::RectTransform& bar =
      kit.Node("ExportProgress", &window, Place::At({310, -60}, {560, 50}, {0, 1}));
  engine::UiKit::Fill(bar.Object(), {0.05f, 0.05f, 0.08f, 1}, false);
  // Pinned at its left edge with no width, so that Update makes it grow to the right, up to the
  // bar's 560.
  engine::RectTransform& fill =
      kit.Node("Fill", &bar.Object(), Place::At({0, 0}, {0, 50}, {0, 0.5f}).Pivot({0, 0.5f}));
  engine::UiKit::Fill(fill.Object(), {0.5f, 0.3f, 0.7f, 1}, false);
  panel.progressLabel = &kit.Caption(bar.Object(), "", small);
  panel.progress = &bar;
  panel.progressFill = &fill;
  // Stays hidden until Show.
  nodes.backdrop.Object().SetActive(false);
  return panel;
}

void MyMixesPanel::OnCloned(const engine::CloneMap& map) {
  // The pointer was set from outside by Build, so a clone looks up its own counterpart in the map.
  controls = map.Map(controls);
}

// Starts over at the first row of the first page and reads the folder again, so mixes saved in the
// meantime appear.
void MyMixesPanel::Show() {
  Object().SetActive(true);
  selected_ = 0;
  first_ = 0;
  editing_ = confirming_ = -1;
  Say("");
  Refresh();
}

void MyMixesPanel::Hide() {
  // A rename that was not finished is dropped, and the file keeps its name.
  editing_ = confirming_ = -1;
  Object().SetActive(false);
}

bool MyMixesPanel::IsShown() const {
  return Object().ActiveSelf();
}

void MyMixesPanel::Refresh() {
  entries_ = controls ? controls->Library().List() : std::vector<MixEntry>{};
  const int count = static_cast<int>(entries_.size());
  // When the current page has vanished, goes to the last one. With 5 rows a page, first_ at 10 and
  // 10 entries left, (10 - 1) / 5 * 5 gives 5; an empty list gives 0.
  if (first_ >= count) first_ = std::max(0, (count - 1) / kRows * kRows);
  // Keeps the selection on a filled row of this page, or on 0 when there is none.
  selected_ = std::clamp(selected_, 0, std::max(0, std::min(kRows, count - first_) - 1));
  Draw();
}

// Null for a row without an entry. The pointer leads into entries_ and is no longer valid after
// Refresh.
const MixEntry* MyMixesPanel::EntryOf(int row) const {
  const int index = first_ + row;
  if (row < 0 || row >= kRows || index >= static_cast<int>(entries_.size())) return nullptr;
  return &entries_[static_cast<size_t>(index)];
}

void MyMixesPanel::Draw() {
  const int count = static_cast<int>(entries_.size());
  for (int i = 0; i < kRows; ++i) {
    Row& row = rows[static_cast<size_t>(i)];
    const MixEntry* entry = EntryOf(i);
    // Rows past the end of the list are hidden, along with their buttons.
    row.background->Object().SetActive(entry != nullptr);
    if (!entry) continue;
    row.background->color =
        i == editing_ ? kEditingColour : (i == selected_ ? kSelectedColour : kRowColour);
    // The underscore stands for the cursor and is not part of the name.
    row.name->text = i == editing_ ? typed_ + "_" : entry->name;
    row.details->text = entry->problem.empty()
                            ? fmt::format("{}  ·  {}  ·  {}", GameStyleName(entry->theme),
                                          MixClock(entry->seconds), entry->created)
                            : "Damaged: " + entry->problem;
    row.deleteLabel->text = i == confirming_ ? "Sure?" : "Delete";
  }
  empty->Object().SetActive(count == 0);
  // Rounded up: 11 entries at 5 a page make 3 pages. An empty list still counts as one.
  const int pages = std::max(1, (count + kRows - 1) / kRows);
  page->text = fmt::format("Page {} of {}", first_ / kRows + 1, pages);
}

void MyMixesPanel::Say(const std::string& text) {
  if (status) status->text = text;
}

void MyMixesPanel::PlayRow(int index) {
  const MixEntry* entry = EntryOf(index);
  if (!entry || !controls) return;
  // A file that did not read stays in the list, but its problem is shown in place of playing it.
  if (!entry->problem.empty()) {
    Say("Cannot play " + entry->name + ": " + entry->problem);
    return;
  }
  // The panel closes only on success; otherwise it stays open to show why the mix did not start.
  if (controls->Open(entry->file))
    Hide();
  else
    Say(controls->LastNotice());
}

void MyMixesPanel::RenameRow(int index) {
  const MixEntry* entry = EntryOf(index);
  if (!entry) return;
  // One row at a time: starting a rename moves the selection here and calls off a delete waiting
  // on any row.
  selected_ = editing_ = index;
  confirming_ = -1;
  typed_ = entry->name;
  Say("Type the new name, Enter to keep it, Escape to leave it");
  Draw();
}

void MyMixesPanel::FinishRename(bool keep) {
  // Looked up before editing_ is cleared, since that is the row number it needs.
  const MixEntry* entry = EntryOf(editing_);
  editing_ = -1;
  if (keep && entry && controls) {
    std::string error;
    // A refused name ends the editing as well; the reason is shown and the typed text is not
    // offered again.
    if (controls->Library().Rename(entry->file, typed_, &error))
      Say("Renamed to " + typed_);
    else
      Say(error);
  } else {
    Say("");
  }
  // Reads the folder again, because a new name can change the order and the stored path is out of
  // date.
  Refresh();
}

void MyMixesPanel::DeleteRow(int index) {
  const MixEntry* entry = EntryOf(index);
  if (!entry || !controls) return;
  selected_ = index;
  // The first press only asks, the second on the same row deletes. Pressing it on another row
  // moves the question there.
  if (confirming_ != index) {
    confirming_ = index;
    Say("Press Delete again to delete " + entry->name);
    Draw();
    return;
  }
  confirming_ = -1;
  std::string error;
  // The entry's name is used before Refresh, which replaces the list it belongs to.
  Say(controls->Library().Delete(entry->file, &error) ? "Deleted " + entry->name : error);
  Refresh();
}

void MyMixesPanel::ExportRow(int index) {
  const MixEntry* entry = EntryOf(index);
  if (!entry || !controls) return;
  if (!entry->problem.empty()) {
    Say("Cannot make a video of " + entry->name + ": " + entry->problem);
    return;
  }
  controls->Export(entry->file);
  // Shown whether or not the export began, and the panel stays open so that its bar can be seen.
  Say(controls->LastNotice());
}

void MyMixesPanel::TurnPage(int step) {
  const int count = static_cast<int>(entries_.size());
  const int to = first_ + step * kRows;
  // A step past either end changes nothing, not even a rename or a delete waiting for its answer.
  if (to < 0 || to >= count) return;
  first_ = to;
  selected_ = 0;
  // Both hold row numbers, which would mean other mixes on the new page.
  editing_ = confirming_ = -1;
  Draw();
}

void MyMixesPanel::HandleKey(KeyCode key, bool shift) {
  // While a name is typed the keys belong to it, so E adds a letter and Delete does not touch the
  // mix.
  if (editing_ >= 0) {
    if (key == KeyCode::Return || key == KeyCode::KeypadEnter)
      FinishRename(true);
    else if (key == KeyCode::Escape)
      FinishRename(false);
    else if (key == KeyCode::Backspace && !typed_.empty())
      typed_.pop_back();
    else if (const char c = Typed(key, shift); c && typed_.size() < MixLibrary::kMostNameBytes)
      typed_ += c;
    Draw();
    return;
  }
  // The number of filled rows on this page, 0 for an empty list; that is why the down arrow guards
  // against -1.
  const int rowsShown = std::min(kRows, static_cast<int>(entries_.size()) - first_);
  switch (key) {
    case KeyCode::Escape:
      Hide();
      return;
    case KeyCode::UpArrow:
      selected_ = std::max(0, selected_ - 1);
      break;
    case KeyCode::DownArrow:
      selected_ = std::min(std::max(0, rowsShown - 1), selected_ + 1);
      break;
    case KeyCode::LeftArrow:
      TurnPage(-1);
      break;
    case KeyCode::RightArrow:
      TurnPage(1);
      break;
    case KeyCode::Return:
    case KeyCode::KeypadEnter:
      PlayRow(selected_);
      return;
    case KeyCode::F2:
      RenameRow(selected_);
      return;
    // Returns before the reset at the end of this method, which would clear the question so that a
    // second press could never confirm.
    case KeyCode::Delete:
      DeleteRow(selected_);
      return;
    case KeyCode::E:
      ExportRow(selected_);
      return;
    default:
      return;
  }
  // Moving the selection or turning the page calls off a delete that was waiting.
  confirming_ = -1;
  Draw();
}

void MyMixesPanel::Update() {
  if (auto* input = GetEngine().GetService<engine::Input>()) {
    const bool shift = input->GetKey(KeyCode::LeftShift) || input->GetKey(KeyCode::RightShift);
    for (const auto& press : input->KeyPresses()) {
      // Tested before each press: an earlier one in the same frame may have closed the panel, and
      // the rest must not act on its rows.
      if (!IsShown()) break;
      // Counts as shifted if the press says so or a shift key is down now.
      HandleKey(press.key, press.shift || shift);
    }
  }
  if (!progress || !controls) return;
  progress->Object().SetActive(controls->Exporting());
  if (controls->Exporting()) {
    const double done = controls->ExportProgress();
    // Uses the bar's full width of 560 from Build: at 0.25 done the fill is 140 wide and the label
    // reads "Video 25%".
    progressFill->sizeDelta = {static_cast<float>(560 * done), progressFill->sizeDelta.y};
    progressLabel->text = fmt::format("Video {:.0f}%", done * 100);
  }
}
