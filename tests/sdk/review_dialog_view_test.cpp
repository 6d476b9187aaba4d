/*
 * Runs a headless engine and checks what the review dialog's view shows, draws and does with taps.
 * A Rig puts an off-screen target, an InAppReview service and a view into one engine, and
 * OpenDialog then drives the request and the launch until the service holds an open dialog. The
 * tests compare the view's own state, pixels of a captured frame and the answers the service
 * recorded. The view catches up as frames run, so a test that changes something runs frames before
 * it looks again.
 */
#include "sdk/review/review_dialog_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "engine/backend/headless/headless_runner.h"
#include "engine/backend/headless/offscreen_target.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/input/scripted_input.h"
#include "engine/platform/log.h"
#include "engine/render/render_service.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "sdk/review/in_app_review.h"
#include "sdk/review/review_manager.h"

namespace sdk::review {
namespace {

constexpr int kW = 1280, kH = 720;

// Compares channel by channel and ignores alpha. The limit is strict; the default 0.03 is between
// 7 and 8 steps of an 8-bit channel.
bool Near(engine::Color a, engine::Color b, float tolerance = 0.03f) {
  return std::abs(a.r - b.r) < tolerance && std::abs(a.g - b.g) < tolerance &&
         std::abs(a.b - b.b) < tolerance;
}

struct Rig {
  Rig() {
    engine::Log::SetConsoleEnabled(false);
    render = &engine::OffscreenTarget::Install(runner.GetEngine(), kW, kH);
    ReviewSettings s;
    s.answer = ReviewSettings::Answer::Wait;  // only the player answers
    store = &runner.GetEngine().AddService<InAppReview>(runner.GetEngine(), s);
    view = &runner.GetScene().CreateObject("Review View").AddComponent<ReviewDialogView>();
  }
  // Requests and launches the flow until the dialog is up.
  void OpenDialog() {
    // Made here rather than with the Rig, so the service is already in the engine when the manager
    // starts.
    manager.emplace();
    auto request = manager->RequestReviewFlow();
    runner.RunSeconds(0.5);
    // A failed ASSERT returns from this helper alone and the calling test carries on, which is why
    // tests that go on to use the dialog assert Shown() again.
    ASSERT_TRUE(request.IsSuccessful());
    launch.emplace(manager->LaunchReviewFlow(request.GetResult()));
    runner.RunSeconds(0.5);
    ASSERT_TRUE(store->Dialog().has_value());
    // The service has its dialog by now; one more frame lets the view pick it up.
    runner.Frames(1);
  }
  // The bottom left and top right corners of a node on the overlay canvas, where world units
  // are screen pixels.
  static std::pair<engine::Vec2, engine::Vec2> Corners(const engine::Button& b) {
    std::array<engine::Vec3, 4> c;
    b.Object().GetComponent<engine::RectTransform>()->GetWorldCorners(c);
    return {{c[0].x, c[0].y}, {c[2].x, c[2].y}};
  }
  static engine::Vec2 Centre(const engine::Button& b) {
    const auto [low, high] = Corners(b);
    return {(low.x + high.x) / 2, (low.y + high.y) / 2};
  }
  // A pixel of the captured frame at an input point (bottom-left origin).
  static engine::Color At(const engine::Texture& frame, engine::Vec2 p) {
    // Input counts y up from the bottom, the frame counts rows down from the top: y = 20 is row
    // 720 - 1 - 20 = 699.
    return frame.PixelAt(static_cast<int>(p.x), kH - 1 - static_cast<int>(p.y));
  }

  // Declared first so that it is destroyed last: the operation and the manager go before the
  // engine, and the plain pointers below own nothing.
  engine::HeadlessRunner runner;
  engine::RenderService* render = nullptr;
  InAppReview* store = nullptr;
  ReviewDialogView* view = nullptr;
  std::optional<ReviewManager> manager;
  std::optional<ReviewOperation<std::monostate>> launch;
};

TEST(ReviewDialogView, HiddenWithoutADialog) {
  Rig rig;
  rig.runner.Frames(2);
  EXPECT_FALSE(rig.view->Shown());
  EXPECT_FALSE(rig.view->Offered(ReviewDialogButton::Star5));
  // The button object exists even while hidden, so the test asks for its activity including its
  // parents.
  EXPECT_FALSE(rig.view->DialogButton(ReviewDialogButton::NotNow)->Object().ActiveInHierarchy());
}

TEST(ReviewDialogView, DrawsTheTitleStarsAndNotNowOverTheScreen) {
  Rig rig;
  rig.OpenDialog();
  ASSERT_TRUE(rig.view->Shown());
  EXPECT_EQ(rig.view->Title(), "Rate us");
  EXPECT_EQ(rig.view->Message(), rig.store->Dialog()->message);
  // Value 0 is "Not now" and 1 to 5 are the stars; the casts below rely on that numbering.
  for (int i = 0; i <= 5; ++i) {
    const auto b = static_cast<ReviewDialogButton>(i);
    EXPECT_TRUE(rig.view->Offered(b)) << i;
    EXPECT_TRUE(rig.view->DialogButton(b)->Object().ActiveInHierarchy()) << i;
  }
  EXPECT_STREQ(ReviewDialogView::ButtonText(ReviewDialogButton::NotNow), "Not now");
  EXPECT_STREQ(ReviewDialogView::ButtonText(ReviewDialogButton::Star3), "\u2605");

  auto frame = rig.render->CaptureFrame();
  ASSERT_TRUE(frame);
  // The window sits in the middle of a dimmed screen; the stars run left to right in a row
  // with a gold star on each, "Not now" below them.
  EXPECT_TRUE(Near(frame->PixelAt(5, 5), {0, 0, 0, 1}, 0.45f));
  // The wide tolerance above accepts any dark corner, so this rules out that the window itself
  // reaches it.
  EXPECT_FALSE(Near(frame->PixelAt(5, 5), ReviewDialogView::kWindowColor));
  float lastX = -1;
  for (int i = 1; i <= 5; ++i) {
    const auto& star = *rig.view->DialogButton(static_cast<ReviewDialogButton>(i));
    const engine::Vec2 c = Rig::Centre(star);
    EXPECT_GT(c.x, lastX);
    lastX = c.x;
    EXPECT_TRUE(Near(Rig::At(*frame, c), ReviewDialogView::kStarColor, 0.08f)) << i;
    // Two pixels inside the corner miss the glyph and show the button's own colour. Four pixels
    // past the right edge lie in the gap, or beside the row after the fifth star.
    const auto [low, high] = Rig::Corners(star);
    EXPECT_TRUE(Near(Rig::At(*frame, {low.x + 2, low.y + 2}), ReviewDialogView::kStarBackColor))
        << i;
    // The window shows between two stars.
    EXPECT_TRUE(Near(Rig::At(*frame, {high.x + 4, c.y}), ReviewDialogView::kWindowColor)) << i;
  }
  const engine::Vec2 notNow = Rig::Centre(*rig.view->DialogButton(ReviewDialogButton::NotNow));
  const engine::Vec2 star3 = Rig::Centre(*rig.view->DialogButton(ReviewDialogButton::Star3));
  EXPECT_LT(notNow.y, star3.y);
  const auto notNowLow = Rig::Corners(*rig.view->DialogButton(ReviewDialogButton::NotNow)).first;
  // Sampled at the left edge, half way up, to stay clear of the label.
  EXPECT_TRUE(Near(Rig::At(*frame, {notNowLow.x + 3, notNow.y}), ReviewDialogView::kNotNowColor));
}

// The parameter serves as both the button's value and the star count expected in the answer, so
// "Not now" must be recorded as 0 stars.
class ReviewDialogButtons : public ::testing::TestWithParam<int> {};

TEST_P(ReviewDialogButtons, ATapOnAButtonAnswersTheStoreAndEndsTheFlow) {
  const auto button = static_cast<ReviewDialogButton>(GetParam());
  Rig rig;
  rig.OpenDialog();
  ASSERT_TRUE(rig.view->Shown());
  engine::ScriptedInput input(rig.runner.GetEngine());
  // A tap on the backdrop beside the window answers nothing.
  input.Tap(input.NextFrame(), {20, 20});
  input.Tap(input.NextFrame() + 3, Rig::Centre(*rig.view->DialogButton(button)));
  // With the first tap on frame n, these three frames run n to n + 2 and leave the button's tap at
  // n + 3 unplayed. The dialog must therefore still be open, and the four frames after that cover
  // the answer.
  rig.runner.Frames(3);
  EXPECT_TRUE(rig.store->Dialog().has_value());
  EXPECT_TRUE(rig.store->Answers().empty());
  rig.runner.Frames(4);
  EXPECT_TRUE(input.Finished());
  ASSERT_EQ(rig.store->Answers().size(), 1u);
  EXPECT_EQ(rig.store->Answers()[0].stars, GetParam());
  EXPECT_FALSE(rig.store->Dialog().has_value());
  EXPECT_FALSE(rig.view->Shown());
  rig.runner.Frames(2);
  EXPECT_TRUE(rig.launch->IsSuccessful()) << "the store never tells what was chosen";
}

INSTANTIATE_TEST_SUITE_P(NotNowAndStars, ReviewDialogButtons, ::testing::Range(0, 6),
                         [](const auto& info) {
                           // The explicit std::string gives both branches one type. Range leaves
                           // out its end, so the names run from NotNow to Star5.
                           return info.param == 0 ? std::string("NotNow")
                                                  : "Star" + std::to_string(info.param);
                         });

TEST(ReviewDialogView, FollowsTheServiceItIsGiven) {
  Rig rig;
  // A view bound to a stand-in other than the engine's shows nothing of the engine's dialog.
  InAppReview elsewhere(rig.runner.GetEngine());
  // Set before the dialog opens, so the view never sees the engine's service with a dialog.
  // OpenDialog checks the service and not the view, so it still passes.
  rig.view->review = &elsewhere;
  rig.OpenDialog();
  EXPECT_FALSE(rig.view->Shown());
  rig.view->review = rig.store;
  rig.runner.Frames(1);
  EXPECT_TRUE(rig.view->Shown());
}

}  // namespace
}  // namespace sdk::review
