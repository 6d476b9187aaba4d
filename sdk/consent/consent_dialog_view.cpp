/*
 * Shows the consent form that ConsentSdk currently wants answered and sends the pressed button
 * back to it. Awake builds the whole hierarchy once and leaves it hidden; Refresh then copies the
 * current dialog into those objects or hides them. The choice behind each button is remembered in
 * choices_, which Press reads, so a click sends what the last Refresh displayed. The view decides
 * nothing itself: a press leaves the form as it is until a later Refresh finds the dialog changed
 * or gone.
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
#include "sdk/consent/consent_sdk.h"

namespace sdk::consent {
namespace {

constexpr float kWindowWidth = 960, kWindowHeight = 420;
constexpr float kButtonWidth = 260, kButtonHeight = 80, kButtonGap = 30;

engine::RectTransform& Node(engine::SceneObject& o, engine::Vec2 anchorMin, engine::Vec2 anchorMax,
                            engine::Vec2 size, engine::Vec2 at) {
  auto& rt = o.AddComponent<engine::RectTransform>();
  rt.anchorMin = anchorMin;
  rt.anchorMax = anchorMax;
  rt.pivot = {0.5f, 0.5f};
  rt.sizeDelta = size;
  rt.SetAnchoredPosition(at);
  return rt;
}

}  // namespace

const char* ConsentDialogView::ButtonText(UserChoice choice) {
  switch (choice) {
    case UserChoice::Consent:
      return "Consent";
    case UserChoice::DoNotConsent:
      return "Do not consent";
    case UserChoice::Close:
      return "Close";
    // Wait has no caption and shares the empty text with values outside the enumeration.
    case UserChoice::Wait:
      break;
  }
  return "";
}

void ConsentDialogView::Awake() {
  canvas_ = &engine::Canvas::OverlayOn(Object(), kSortingOrder);
  engine::Scene& scene = GetScene();

  // The dimmed backdrop catches every click, so nothing under the form is pressed.
  root_ = &scene.CreateObject("Consent Dialog", &canvas_->Object());
  Node(*root_, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  root_->AddComponent<engine::Image>().color = {0, 0, 0, 0.6f};

  auto& window = scene.CreateObject("Consent Dialog Window", root_);
  Node(window, {0.5f, 0.5f}, {0.5f, 0.5f}, {kWindowWidth, kWindowHeight}, {0, 0});
  window.AddComponent<engine::Image>().color = {0.97f, 0.97f, 0.97f, 1};

  auto& titleObject = scene.CreateObject("Consent Dialog Title", &window);
  Node(titleObject, {0, 1}, {1, 1}, {-60, 160}, {0, -110});
  title_ = &titleObject.AddComponent<engine::Text>();
  title_->color = {0.1f, 0.1f, 0.1f, 1};
  title_->fontSize = 40;
  title_->wordWrap = true;
  title_->raycastTarget = false;

  // All kMaxButtons buttons are created up front and start inactive; Refresh only switches them on
  // and off, so the listeners are added once and each index stays tied to its button.
  for (size_t i = 0; i < kMaxButtons; ++i) {
    auto& b = scene.CreateObject("Consent Dialog Button " + std::to_string(i), &window);
    Node(b, {0.5f, 0}, {0.5f, 0}, {kButtonWidth, kButtonHeight}, {0, 90});
    b.AddComponent<engine::Image>().color = {0.16f, 0.4f, 0.85f, 1};
    buttons_[i] = &b.AddComponent<engine::Button>();
    buttons_[i]->onClick.AddListener([this, i] { Press(i); });
    auto& l = scene.CreateObject("Consent Dialog Button Label " + std::to_string(i), &b);
    Node(l, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    labels_[i] = &l.AddComponent<engine::Text>();
    labels_[i]->fontSize = 28;
    // The label covers its button, so it must not take the click meant for the button beneath it.
    labels_[i]->raycastTarget = false;
    b.SetActive(false);
  }
  root_->SetActive(false);
}

void ConsentDialogView::Refresh() {
  // Refresh may come before Awake, when there is nothing to fill yet.
  if (!root_) return;
  // An SDK set in consent takes precedence over the running engine's; Press must choose in the
  // same way, or the answer would go to a different SDK than the one displayed.
  ConsentSdk* source = consent ? consent : ConsentSdk::Current();
  const std::optional<ConsentDialog> dialog = source ? source->Dialog() : std::nullopt;
  if (!dialog) {
    // With the count at zero, Press rejects every index, so a choice left over from the last form
    // cannot be sent.
    buttonCount_ = 0;
    if (root_->ActiveSelf()) root_->SetActive(false);
    return;
  }
  if (title_->text != dialog->title) title_->text = dialog->title;
  // Buttons beyond kMaxButtons are not shown.
  buttonCount_ = std::min(dialog->buttons.size(), kMaxButtons);
  // Width of the centred row, with one gap fewer than buttons and none for an empty row. Two
  // buttons take 2 * 260 + 30 = 550, which puts their centres at -145 and 145; three take 840 of
  // the window's 960.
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
    const float x =
        -row / 2 + kButtonWidth / 2 + static_cast<float>(i) * (kButtonWidth + kButtonGap);
    object.GetComponent<engine::RectTransform>()->SetAnchoredPosition({x, 90});
  }
  // Shown last, once title, captions and positions are set, so the form never becomes active with
  // the previous dialog's contents.
  if (!root_->ActiveSelf()) root_->SetActive(true);
}

bool ConsentDialogView::Shown() const {
  return root_ && root_->ActiveSelf();
}

const std::string& ConsentDialogView::Title() const {
  // Static, so the returned reference stays valid when there is no title object yet.
  static const std::string kNone;
  return title_ ? title_->text : kNone;
}

void ConsentDialogView::Press(size_t index) {
  ConsentSdk* source = consent ? consent : ConsentSdk::Current();
  if (!source || index >= buttonCount_) return;
  source->PressDialogButton(choices_[index]);
}

}  // namespace sdk::consent
