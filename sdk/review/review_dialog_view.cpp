/*
 * Builds the dialog's scene objects once in Awake, all hidden, then copies the service's current
 * dialog onto them in Refresh. The service owns the truth: a tap goes through Press to
 * PressDialogButton, and the window disappears at the next Refresh that finds no dialog.
 * `offered_` links the two directions, since Refresh fills it and Press consults it.
 */
#include "sdk/review/review_dialog_view.h"

#include <optional>
#include <string>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "sdk/review/in_app_review.h"

namespace sdk::review {
namespace {

constexpr float kWindowWidth = 900, kWindowHeight = 460;
constexpr float kStarSide = 100, kStarGap = 20, kStarsY = -20;
constexpr float kNotNowWidth = 260, kNotNowHeight = 80, kNotNowY = -160;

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

engine::Text& Label(engine::SceneObject& o, float fontSize, engine::Color color) {
  auto& text = o.AddComponent<engine::Text>();
  text.fontSize = fontSize;
  text.color = color;
  // The label lies over its button or window and must not take the tap meant for what is beneath.
  text.raycastTarget = false;
  return text;
}

size_t IndexOf(ReviewDialogButton button) {
  return static_cast<size_t>(button);
}

}  // namespace

const char* ReviewDialogView::ButtonText(ReviewDialogButton button) {
  return button == ReviewDialogButton::NotNow ? "Not now" : "\u2605";
}

void ReviewDialogView::Awake() {
  // The canvas must exist first, as the backdrop is created as a child of its object.
  canvas_ = &engine::Canvas::OverlayOn(Object(), kSortingOrder);
  engine::Scene& scene = GetScene();

  // The dimmed backdrop catches every tap, so nothing under the dialog is pressed.
  root_ = &scene.CreateObject("Review Dialog", &canvas_->Object());
  Node(*root_, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  root_->AddComponent<engine::Image>().color = kBackdropColor;

  auto& window = scene.CreateObject("Review Dialog Window", root_);
  Node(window, {0.5f, 0.5f}, {0.5f, 0.5f}, {kWindowWidth, kWindowHeight}, {0, 0});
  window.AddComponent<engine::Image>().color = kWindowColor;

  auto& titleObject = scene.CreateObject("Review Dialog Title", &window);
  // Anchored to both sides of the window, so the width is relative to it: 900 - 60 leaves 840.
  Node(titleObject, {0, 1}, {1, 1}, {-60, 70}, {0, -60});
  title_ = &Label(titleObject, 44, {0.1f, 0.1f, 0.1f, 1});

  auto& messageObject = scene.CreateObject("Review Dialog Message", &window);
  Node(messageObject, {0, 1}, {1, 1}, {-80, 70}, {0, -135});
  message_ = &Label(messageObject, 26, {0.3f, 0.3f, 0.3f, 1});
  message_->wordWrap = true;

  // The loop index doubles as the enumerator's value and as the slot in `buttons_`, so the
  // enumerators have to stay within 0 to kButtonCount - 1.
  for (size_t i = 0; i < kButtonCount; ++i) {
    const auto button = static_cast<ReviewDialogButton>(i);
    const bool star = button != ReviewDialogButton::NotNow;
    auto& b = scene.CreateObject(
        star ? "Review Dialog Star " + std::to_string(i) : std::string("Review Dialog Not Now"),
        &window);
    if (star) {
      // Centres the row on star 3 with a step of 100 + 20 = 120: star 1 lands at -240, star 3 at 0
      // and star 5 at 240.
      const float x = (static_cast<float>(i) - 3) * (kStarSide + kStarGap);
      Node(b, {0.5f, 0.5f}, {0.5f, 0.5f}, {kStarSide, kStarSide}, {x, kStarsY});
    } else {
      Node(b, {0.5f, 0.5f}, {0.5f, 0.5f}, {kNotNowWidth, kNotNowHeight}, {0, kNotNowY});
    }
    b.AddComponent<engine::Image>().color = star ? kStarBackColor : kNotNowColor;
    buttons_[i] = &b.AddComponent<engine::Button>();
    // Captures `button` by value, because the loop variable is gone by the time of a tap.
    buttons_[i]->onClick.AddListener([this, button] { Press(button); });
    auto& l = scene.CreateObject(std::string(b.Name()) + " Label", &b);
    Node(l, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    Label(l, star ? 72 : 28, star ? kStarColor : engine::Color::White()).text = ButtonText(button);
    // Stays hidden until Refresh finds a dialog that offers this button.
    b.SetActive(false);
  }
  root_->SetActive(false);
}

void ReviewDialogView::Refresh() {
  // Before Awake has built the objects there is nothing to update.
  if (!root_) return;
  InAppReview* source = review ? review : InAppReview::Current();
  const std::optional<ReviewDialog> dialog = source ? source->Dialog() : std::nullopt;
  if (!dialog) {
    // Clearing the flags makes Press ignore a tap that arrives after the dialog has gone.
    offered_.fill(false);
    if (root_->ActiveSelf()) root_->SetActive(false);
    return;
  }
  // Texts and active flags are written only when they differ, so an unchanged dialog costs
  // comparisons alone in each frame.
  if (title_->text != dialog->title) title_->text = dialog->title;
  if (message_->text != dialog->message) message_->text = dialog->message;
  offered_.fill(false);
  for (ReviewDialogButton b : dialog->buttons)
    if (IndexOf(b) < kButtonCount) offered_[IndexOf(b)] = true;
  for (size_t i = 0; i < kButtonCount; ++i) {
    auto& object = buttons_[i]->Object();
    if (object.ActiveSelf() != offered_[i]) object.SetActive(offered_[i]);
  }
  // The root is shown last, once texts and buttons match the new dialog.
  if (!root_->ActiveSelf()) root_->SetActive(true);
}

bool ReviewDialogView::Shown() const {
  return root_ && root_->ActiveSelf();
}

const std::string& ReviewDialogView::Title() const {
  // The function returns a reference, so the empty fallback needs static storage to outlive the
  // call.
  static const std::string kNone;
  return title_ ? title_->text : kNone;
}

const std::string& ReviewDialogView::Message() const {
  static const std::string kNone;
  return message_ ? message_->text : kNone;
}

engine::Button* ReviewDialogView::DialogButton(ReviewDialogButton button) const {
  return IndexOf(button) < kButtonCount ? buttons_[IndexOf(button)] : nullptr;
}

bool ReviewDialogView::Offered(ReviewDialogButton button) const {
  return IndexOf(button) < kButtonCount && offered_[IndexOf(button)];
}

// `offered_` dates from the last Refresh, so this check can be out of date; PressDialogButton
// checks again against the dialog open at that moment.
void ReviewDialogView::Press(ReviewDialogButton button) {
  InAppReview* source = review ? review : InAppReview::Current();
  if (!source || !Offered(button)) return;
  source->PressDialogButton(button);
}

}  // namespace sdk::review
