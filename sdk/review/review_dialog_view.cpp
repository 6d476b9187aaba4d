/*
 * Draws the review dialog and passes taps on it to the review service. Awake builds the whole
 * window once, hidden, with a button for every index; Refresh then copies the service's current
 * dialog into it, showing only the buttons that dialog offers. A tap goes through Press to the
 * service and changes nothing on screen by itself: the window closes at the next Refresh that
 * finds no dialog. The offered_ flags link the two, written by Refresh and checked by Press.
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
#include "engine/ui/ui_kit.h"
#include "sdk/review/in_app_review.h"

namespace sdk::review {
namespace {

constexpr float kWindowWidth = 900, kWindowHeight = 460;
constexpr float kStarSide = 100, kStarGap = 20, kStarsY = -20;
constexpr float kNotNowWidth = 260, kNotNowHeight = 80, kNotNowY = -160;

// The enumerator's value doubles as the index into buttons_ and offered_, so callers check it
// against kButtonCount first.
size_t IndexOf(ReviewDialogButton button) {
  return static_cast<size_t>(button);
}

}  // namespace

const char* ReviewDialogView::ButtonText(ReviewDialogButton button) {
  return button == ReviewDialogButton::NotNow ? "Not now" : "\u2605";
}

void ReviewDialogView::Awake() {
  canvas_ = &engine::Canvas::OverlayOn(Object(), kSortingOrder);
  const engine::UiKit kit(GetScene());

  // The dimmed backdrop catches every tap, so nothing under the dialog is pressed.
  const engine::PopupNodes popup =
      kit.Popup("Review Dialog", &canvas_->Object(), kBackdropColor, "Review Dialog Window",
                engine::Place::At({0, 0}, {kWindowWidth, kWindowHeight}));
  root_ = &popup.backdrop.Object();
  engine::SceneObject& window = popup.window.Object();
  engine::UiKit::Fill(window, kWindowColor);

  title_ = &kit.Label("Review Dialog Title", &window,
                      engine::Place::Span({0, 1}, {1, 1}, {-60, 70}, {0, -60}), "",
                      {.fontSize = 44, .color = {0.1f, 0.1f, 0.1f, 1}});
  message_ = &kit.Label("Review Dialog Message", &window,
                        engine::Place::Span({0, 1}, {1, 1}, {-80, 70}, {0, -135}), "",
                        {.fontSize = 26, .color = {0.3f, 0.3f, 0.3f, 1}, .wordWrap = true});

  for (size_t i = 0; i < kButtonCount; ++i) {
    const auto button = static_cast<ReviewDialogButton>(i);
    const bool star = button != ReviewDialogButton::NotNow;
    // Stars are 100 wide with gaps of 20, a step of 120 centred on index 3: index 1 sits at -240,
    // index 3 at 0 and index 5 at 240.
    const float x = (static_cast<float>(i) - 3) * (kStarSide + kStarGap);
    const engine::LabelledButton made =
        star ? kit.ColourButton("Review Dialog Star " + std::to_string(i), &window,
                                engine::Place::At({x, kStarsY}, {kStarSide, kStarSide}),
                                kStarBackColor, ButtonText(button),
                                {.fontSize = 72, .color = kStarColor})
             : kit.ColourButton("Review Dialog Not Now", &window,
                                engine::Place::At({0, kNotNowY}, {kNotNowWidth, kNotNowHeight}),
                                kNotNowColor, ButtonText(button), {.fontSize = 28});
    buttons_[i] = &made.button;
    // The button is captured by value, since the loop variable is gone by the time of the click.
    buttons_[i]->onClick.AddListener([this, button] { Press(button); });
    made.button.Object().SetActive(false);
  }
  root_->SetActive(false);
}

void ReviewDialogView::Refresh() {
  // Until Awake has built the window there is nothing to update.
  if (!root_) return;
  // A service set in review takes precedence over that of the running engine.
  InAppReview* source = review ? review : InAppReview::Current();
  const std::optional<ReviewDialog> dialog = source ? source->Dialog() : std::nullopt;
  if (!dialog) {
    // Cleared along with hiding, so a press that still arrives is ignored.
    offered_.fill(false);
    if (root_->ActiveSelf()) root_->SetActive(false);
    return;
  }
  if (title_->text != dialog->title) title_->text = dialog->title;
  if (message_->text != dialog->message) message_->text = dialog->message;
  offered_.fill(false);
  for (ReviewDialogButton b : dialog->buttons)
    if (IndexOf(b) < kButtonCount) offered_[IndexOf(b)] = true;
  for (size_t i = 0; i < kButtonCount; ++i) {
    auto& object = buttons_[i]->Object();
    if (object.ActiveSelf() != offered_[i]) object.SetActive(offered_[i]);
  }
  // Shown last, once texts and buttons match the dialog, so an earlier dialog's content does not
  // appear.
  if (!root_->ActiveSelf()) root_->SetActive(true);
}

bool ReviewDialogView::Shown() const {
  return root_ && root_->ActiveSelf();
}

// Returns a reference, so before Awake it needs an empty string that outlives the call.
const std::string& ReviewDialogView::Title() const {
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

// The service is looked up anew, as in Refresh, and a button the current dialog does not offer is
// not forwarded.
void ReviewDialogView::Press(ReviewDialogButton button) {
  InAppReview* source = review ? review : InAppReview::Current();
  if (!source || !Offered(button)) return;
  source->PressDialogButton(button);
}

}  // namespace sdk::review
