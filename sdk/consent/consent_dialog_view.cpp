/*
 * Mirrors the consent dialog into UI objects that are built once, hidden, and then reused. Awake
 * creates the window and a fixed set of buttons; Refresh polls the SDK each frame and fills in
 * texts, choices and positions, or hides everything when there is no dialog. A click goes through
 * Press back to the SDK, which closes the dialog, and the next Refresh hides the window.
 */
#include "sdk/consent/consent_dialog_view.h"

#include <algorithm>
#include <optional>
#include <string>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_kit.h"
#include "sdk/consent/consent_sdk.h"

namespace sdk::consent {
namespace {

constexpr float kWindowWidth = 960, kWindowHeight = 420;
constexpr float kButtonWidth = 260, kButtonHeight = 80, kButtonGap = 30;

}  // namespace

// Wait is not something a user can press, so it has no words and gives an empty string.
const char* ConsentDialogView::ButtonText(UserChoice choice) {
  switch (choice) {
    case UserChoice::Consent:
      return "Consent";
    case UserChoice::DoNotConsent:
      return "Do not consent";
    case UserChoice::Close:
      return "Close";
    case UserChoice::Wait:
      break;
  }
  return "";
}

void ConsentDialogView::Awake() {
  canvas_ = &engine::Canvas::OverlayOn(Object(), kSortingOrder);
  const engine::UiKit kit(GetScene());

  // The dimmed backdrop catches every click, so nothing under the form is pressed.
  const engine::PopupNodes popup =
      kit.Popup("Consent Dialog", &canvas_->Object(), {0, 0, 0, 0.6f}, "Consent Dialog Window",
                engine::Place::At({0, 0}, {kWindowWidth, kWindowHeight}));
  root_ = &popup.backdrop.Object();
  engine::SceneObject& window = popup.window.Object();
  engine::UiKit::Fill(window, {0.97f, 0.97f, 0.97f, 1});

  // Title, message and button texts start empty; Refresh fills them from the dialog.
  title_ = &kit.Label("Consent Dialog Title", &window,
                      engine::Place::Span({0, 1}, {1, 1}, {-60, 70}, {0, -70}), "",
                      {.fontSize = 40, .color = {0.1f, 0.1f, 0.1f, 1}, .wordWrap = true});
  message_ = &kit.Label("Consent Dialog Message", &window,
                        engine::Place::Span({0, 1}, {1, 1}, {-100, 130}, {0, -180}), "",
                        {.fontSize = 28, .color = {0.25f, 0.25f, 0.28f, 1}, .wordWrap = true});

  for (size_t i = 0; i < kMaxButtons; ++i) {
    const engine::LabelledButton made =
        kit.ColourButton("Consent Dialog Button " + std::to_string(i), &window,
                         engine::Place::At({0, 90}, {kButtonWidth, kButtonHeight}, {0.5f, 0}),
                         {0.16f, 0.4f, 0.85f, 1}, "", {.fontSize = 28});
    buttons_[i] = &made.button;
    labels_[i] = &made.label;
    // The listener keeps the slot and not a choice, since the same button may stand for another
    // choice in the next dialog. Press looks the choice up at the time of the click.
    buttons_[i]->onClick.AddListener([this, i] { Press(i); });
    made.button.Object().SetActive(false);
  }
  root_->SetActive(false);
}

void ConsentDialogView::Refresh() {
  // Before Awake there is nothing to fill in.
  if (!root_) return;
  ConsentSdk* source = consent ? consent : ConsentSdk::Current();
  const std::optional<ConsentDialog> dialog = source ? source->Dialog() : std::nullopt;
  if (!dialog) {
    // With the count at zero Press ignores clicks, although the old choices stay in the array.
    buttonCount_ = 0;
    if (root_->ActiveSelf()) root_->SetActive(false);
    return;
  }
  // Texts and active flags are written only when they differ from what is already there.
  if (title_->text != dialog->title) title_->text = dialog->title;
  if (message_->text != dialog->message) message_->text = dialog->message;
  // Choices beyond kMaxButtons are not shown.
  buttonCount_ = std::min(dialog->buttons.size(), kMaxButtons);
  // Width of the buttons in use with the gaps between them: three buttons take 3 * 260 + 2 * 30 =
  // 840 of the window's 960. The check for zero keeps the unsigned subtraction from wrapping.
  const float row = static_cast<float>(buttonCount_) * kButtonWidth +
                    static_cast<float>(buttonCount_ > 0 ? buttonCount_ - 1 : 0) * kButtonGap;
  for (size_t i = 0; i < kMaxButtons; ++i) {
    auto& object = buttons_[i]->Object();
    const bool used = i < buttonCount_;
    if (object.ActiveSelf() != used) object.SetActive(used);
    if (!used) continue;
    choices_[i] = dialog->buttons[i];
    const char* words = ButtonText(choices_[i]);
    if (labels_[i]->text != words) labels_[i]->text = words;
    // Centre of the button, with the row centred on the window: for three buttons -420 + 130 =
    // -290, then 0 and 290.
    const float x =
        -row / 2 + kButtonWidth / 2 + static_cast<float>(i) * (kButtonWidth + kButtonGap);
    object.GetComponent<engine::RectTransform>()->SetAnchoredPosition({x, 90});
  }
  if (!root_->ActiveSelf()) root_->SetActive(true);
}

bool ConsentDialogView::Shown() const {
  return root_ && root_->ActiveSelf();
}

const std::string& ConsentDialogView::Title() const {
  // Lets the method return a valid reference before Awake has made the label.
  static const std::string kNone;
  return title_ ? title_->text : kNone;
}

const std::string& ConsentDialogView::Message() const {
  static const std::string kNone;
  return message_ ? message_->text : kNone;
}

void ConsentDialogView::Press(size_t index) {
  ConsentSdk* source = consent ? consent : ConsentSdk::Current();
  if (!source || index >= buttonCount_) return;
  // Answers whichever dialog the SDK shows at this moment; the choice is the one the last Refresh
  // put on the button.
  source->PressDialogButton(choices_[index]);
}

}  // namespace sdk::consent
