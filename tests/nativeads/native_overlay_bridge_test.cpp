#include <gtest/gtest.h>

#include <thread>

#include "engine/platform/log.h"
#include "engine/ui/screen.h"
#include "nativeads/android_native_overlay.h"
#include "nativeads/native_overlay.h"
#include "tests/nativeads/bridge_fixture.h"

namespace loopstage_test {
namespace {

using namespace VKit::Monetize::Ads;

class NativeOverlayTest : public BridgeTest {
 public:
  void SetUp() override {
    BridgeTest::SetUp();
    auto& screen = runner.GetEngine().AddService<engine::Screen>();
    screen.SetSize(1080, 1920);
    screen.SetSafeArea({0, 0, 1040, 1850});  // 40 px inset on the right, 70 on top
  }

  // Loads through the full-screen preset; answers what the callback got.
  struct Loaded {
    // Counted rather than flagged, because one load can report again on every refresh.
    int calls = 0;
    std::shared_ptr<NativeOverlay> overlay;
    std::optional<LoadAdError> error;
    std::thread::id thread;
  };
  // The callback holds a reference to `out`, so `out` must still exist in every frame that
  // delivers a report.
  NativeOverlay::LoadCallback Into(Loaded& out) {
    return [&out](std::shared_ptr<NativeOverlay> o, std::optional<LoadAdError> e) {
      ++out.calls;
      out.overlay = std::move(o);
      out.error = std::move(e);
      out.thread = std::this_thread::get_id();
    };
  }
};

TEST_P(NativeOverlayTest, FullScreenPresetSendsThePortraitTemplateInter3AndTheScreen) {
  Loaded loaded;
  NativeOverlay::Load("unit-A", 30, Into(loaded));
  ASSERT_EQ(OverlayCount(), 1);
  EXPECT_EQ(Get<std::string>(0, "getAdUnitId"), "unit-A");
  EXPECT_EQ(Get<std::string>(0, "getTemplate"), "portrait");
  EXPECT_EQ(Get<std::string>(0, "getQuitType"), "inter3");
  EXPECT_EQ(Get<int64_t>(0, "getRefresh"), 30);
  EXPECT_FLOAT_EQ(Get<float>(0, "getX"), 0);
  EXPECT_FLOAT_EQ(Get<float>(0, "getY"), 0);
  EXPECT_FLOAT_EQ(Get<float>(0, "getWidth"), 1080);
  EXPECT_FLOAT_EQ(Get<float>(0, "getHeight"), 1920);
  EXPECT_FLOAT_EQ(Get<float>(0, "getPaddingTop"), 70);
  EXPECT_FLOAT_EQ(Get<float>(0, "getPaddingEnd"), 40);
  EXPECT_FLOAT_EQ(Get<float>(0, "getPaddingStart"), 0);
  EXPECT_TRUE(Get<bool>(0, "getSupportMedia"));
  EXPECT_TRUE(Get<bool>(0, "hasCallbackProxy"));
  EXPECT_EQ(Calls(0), "load");
  EXPECT_EQ(loaded.calls, 0) << "the report comes in a later frame";
  Deliver();
  ASSERT_EQ(loaded.calls, 1);
  ASSERT_TRUE(loaded.overlay);
  EXPECT_FALSE(loaded.error);
  EXPECT_EQ(loaded.thread, std::this_thread::get_id());
  EXPECT_TRUE(loaded.overlay->IsPauseOnShow());
}

TEST_P(NativeOverlayTest, ShowPausesTheGameAndCloseRestoresTheTimeScaleOfTheShow) {
  Loaded loaded;
  NativeOverlay::Load("unit-A", 30, Into(loaded));
  Deliver();
  ASSERT_TRUE(loaded.overlay);
  auto& engine = runner.GetEngine();
  // Half speed instead of 1, so that restoring the saved scale can be told from merely setting it
  // back to normal.
  engine.GetClock().SetTimeScale(0.5);
  int closed = 0;
  loaded.overlay->OnClosed.Add([&] { ++closed; });
  loaded.overlay->Show();
  EXPECT_EQ(engine.GetClock().TimeScale(), 0);
  EXPECT_TRUE(engine.AudioPaused());
  loaded.overlay->Hide();
  EXPECT_EQ(engine.GetClock().TimeScale(), 0) << "hiding does not restore";
  User("close", 0);
  Deliver();
  EXPECT_EQ(closed, 1);
  EXPECT_DOUBLE_EQ(engine.GetClock().TimeScale(), 0.5);
  EXPECT_FALSE(engine.AudioPaused());
  EXPECT_EQ(Calls(0), "load;show;hide");
}

// Shown over a game someone else froze (the loading gate), the overlay leaves the resume to
// them: a close coming after they resumed (late, after the gate's watchdog) freezes nothing.
TEST_P(NativeOverlayTest, ACloseLeavesAGameItDidNotFreezeAsItIs) {
  std::shared_ptr<NativeOverlay> overlay;
  NativeOverlay::Load("unit-A", 30, [&](auto o, auto) { overlay = std::move(o); });
  Deliver();
  ASSERT_TRUE(overlay);
  engine::Clock& clock = runner.GetEngine().GetClock();
  clock.SetTimeScale(0);  // the gate's freeze
  overlay->Show();
  clock.SetTimeScale(1);  // the gate's resume
  User("close", 0);
  Deliver();
  // The scale at the time of the show was 0, so a close that blindly restored it would freeze the
  // game again.
  EXPECT_DOUBLE_EQ(clock.TimeScale(), 1);
}

TEST_P(NativeOverlayTest, ALoadFailureDestroysTheJavaObjectAndHandsTheErrorText) {
  SetFill(false);
  Loaded loaded;
  NativeOverlay::Load("unit-A", 30, Into(loaded));
  Deliver();
  ASSERT_EQ(loaded.calls, 1);
  EXPECT_FALSE(loaded.overlay);
  ASSERT_TRUE(loaded.error);
  EXPECT_EQ(loaded.error->ToString(), "3: No fill.");
  EXPECT_TRUE(Get<bool>(0, "isDestroyed"));
  EXPECT_EQ(Calls(0), "load;destroy");
}

TEST_P(NativeOverlayTest, AnErrorWithoutATextFormGivesAndroidError) {
  SetFill(false);
  // The last argument makes the error's text unreadable on the Java side; the code and message
  // given here must then not show up, and a fixed text takes their place.
  SetError(2, "Network error.", true);
  Loaded loaded;
  NativeOverlay::Load("unit-A", 30, Into(loaded));
  Deliver();
  ASSERT_TRUE(loaded.error);
  EXPECT_EQ(loaded.error->Message(), "(android error)");
}

// One clamping case: `cover` picks the setter, `given` is the value passed in, and `sent` is the
// call the Java object should log.
struct ScaleCase {
  bool cover;
  float given;
  const char* sent;
};

TEST_P(NativeOverlayTest, QuitButtonScalesAreClampedBeforeTheyAreSent) {
  Loaded loaded;
  NativeOverlay::Load("unit-A", 30, Into(loaded));
  Deliver();
  ASSERT_TRUE(loaded.overlay);
  // The plain scale is held to 0.1 through 1.0 and the cover scale to 0.5 through 2.0: 3.0 becomes
  // 1.0, 0.2 becomes 0.5, and 0.4 is inside its range and passes unchanged.
  const ScaleCase cases[] = {{false, 0.0f, "setQuitButtonScale(0.1)"},
                             {false, 3.0f, "setQuitButtonScale(1.0)"},
                             {false, 0.4f, "setQuitButtonScale(0.4)"},
                             {true, 0.2f, "setQuitButtonCoverScale(0.5)"},
                             {true, 5.0f, "setQuitButtonCoverScale(2.0)"}};
  std::string expected = "load";
  for (const auto& c : cases) {
    c.cover ? loaded.overlay->SetScaleButtonQuitCover(c.given)
            : loaded.overlay->SetScaleButtonQuit(c.given);
    // Comparing the whole log at the end checks the order too, and that no extra call was sent.
    expected += std::string(";") + c.sent;
  }
  loaded.overlay->SetBannerTheme("dark");
  // Unlike the scales, the refresh time is passed on as given, even when negative.
  loaded.overlay->SetRefreshTime(-1);
  EXPECT_EQ(Calls(0), expected + ";setBannerTheme(dark);setRefreshTime(-1)");
}

TEST_P(NativeOverlayTest, DestroyReleasesTheHandleAndLaterCallsAreSkipped) {
  // Built directly through the client and never loaded, so the Java log starts empty and "destroy"
  // is its only entry at the end.
  auto client = AndroidNativeOverlay::Create(
      NativeOptions::Builder().Template("banner").PositionAndSize(0, 0, 10, 10).Build("unit-B"));
  auto overlay = NativeOverlay::Create(client);
  // A second reference to the handle, so its state can still be read after the client has let go
  // of it.
  auto handle = client->nativeOverlayAd();
  ASSERT_TRUE(handle);
  overlay->Destroy();
  EXPECT_FALSE(client->nativeOverlayAd());
  EXPECT_TRUE(handle->Released());
  EXPECT_FALSE(overlay->Client());
  // These calls go through the overlay, which no longer has a client; the two on the client below
  // meet an empty handle. Neither kind may reach Java, and a second Destroy must not log twice.
  overlay->Show();
  overlay->Hide();
  overlay->SetScaleButtonQuit(1);
  overlay->Destroy();
  client->Show();
  client->setRefreshTime(5);
  EXPECT_EQ(Calls(0), "destroy");
  EXPECT_TRUE(Get<bool>(0, "isDestroyed"));
}

TEST_P(NativeOverlayTest, PaidReportsReachSubscribersOnTheMainThread) {
  // Set before the load and reported with the impression, which the show causes. The amount is in
  // micros, so 4200 stands for 0.0042 USD.
  SetPaid(true, 4200, "USD", 3, "");
  Loaded loaded;
  NativeOverlay::Load("unit-A", 30, Into(loaded));
  Deliver();
  ASSERT_TRUE(loaded.overlay);
  // One paid report raises two events; the list records that the plain one comes before the one
  // with the source.
  std::vector<std::string> order;
  AdValue seen;
  SourcePtr source;
  std::thread::id thread;
  loaded.overlay->OnAdPaid.Add([&](const AdValue& v) {
    order.push_back("paid");
    seen = v;
  });
  loaded.overlay->OnAdPaidInfo.Add([&](const AdValue&, const SourcePtr& s) {
    order.push_back("info");
    source = s;
    thread = std::this_thread::get_id();
  });
  int impressions = 0;
  loaded.overlay->OnImpression.Add([&] { ++impressions; });
  loaded.overlay->Show();
  Deliver();
  EXPECT_EQ(impressions, 1);
  EXPECT_EQ(order, (std::vector<std::string>{"paid", "info"}));
  EXPECT_EQ(seen, (AdValue{4200, "USD", 3}));
  // The report carried no source JSON, so subscribers get the shared empty source rather than a
  // null pointer.
  EXPECT_EQ(source, NativeAdSourceInfo::Empty());
  EXPECT_EQ(thread, std::this_thread::get_id());
}

TEST_P(NativeOverlayTest, PaidSourceJsonIsRead) {
  SetPaid(true, 1, "USD", 1, R"({"ad_source_name":"Meta","ad_unit_id":"served"})");
  Loaded loaded;
  NativeOverlay::Load("unit-A", 30, Into(loaded));
  Deliver();
  SourcePtr source;
  loaded.overlay->OnAdPaidInfo.Add([&](const AdValue&, const SourcePtr& s) { source = s; });
  loaded.overlay->Show();
  Deliver();
  ASSERT_TRUE(source);
  EXPECT_EQ(source->ad_source_name, "Meta");
  // The unit named in the JSON wins over the "unit-A" that was requested.
  EXPECT_EQ(source->ad_unit_id, "served");
}

TEST_P(NativeOverlayTest, EveryReloadReportMakesAnotherOverlay) {
  Loaded loaded;
  NativeOverlay::Load("unit-A", 30, Into(loaded));
  Deliver();
  // Keeps the first overlay alive, so the second cannot be given the same address and the
  // comparison below means something.
  auto first = loaded.overlay;
  User("refresh", 0);
  Deliver();
  EXPECT_EQ(loaded.calls, 2);
  ASSERT_TRUE(loaded.overlay);
  EXPECT_NE(loaded.overlay, first);
  // Both overlays wrap the same client, and so the same Java object: a reload does not create
  // another one.
  EXPECT_EQ(loaded.overlay->Client(), first->Client());
}

TEST_P(NativeOverlayTest, ClicksAndTheAppPauseAreRelayed) {
  Loaded loaded;
  NativeOverlay::Load("unit-A", 30, Into(loaded));
  Deliver();
  int clicks = 0;
  loaded.overlay->OnClicked.Add([&] { ++clicks; });
  User("click", 0);
  Deliver();
  EXPECT_EQ(clicks, 1);
  runner.Pause(true);
  runner.Pause(false);
  // The scene object that relays the application's pause to the overlays.
  EXPECT_NE(runner.GetScene().FindObject("VKitAdsLifecycle"), nullptr);
  EXPECT_EQ(Calls(0), "load;onApplicationPause(true);onApplicationPause(false)");
  loaded.overlay->Destroy();
  // A destroyed overlay is no longer told about pauses, so the log ends with "destroy".
  runner.Pause(true);
  EXPECT_EQ(Calls(0), "load;onApplicationPause(true);onApplicationPause(false);destroy");
}

TEST_P(NativeOverlayTest, OnResetEventDropsEverySubscriber) {
  Loaded loaded;
  NativeOverlay::Load("unit-A", 30, Into(loaded));
  Deliver();
  int clicks = 0;
  loaded.overlay->OnClicked.Add([&] { ++clicks; });
  // Called after the subscription, so the click below is still reported but finds nobody
  // listening.
  loaded.overlay->OnResetEvent();
  User("click", 0);
  Deliver();
  EXPECT_EQ(clicks, 0);
}

// Banners refresh by themselves at their refresh time while on screen, as the plug-in's do;
// a hidden one waits.
TEST_P(NativeOverlayTest, AShownOverlayReloadsAtItsRefreshTimeAndAHiddenOneDoesNot) {
  Loaded loaded;
  NativeOverlay::Load("unit-A", 1, Into(loaded));
  Deliver();
  ASSERT_EQ(loaded.calls, 1);
  loaded.overlay->Hide();
  // Real time, since running frames does not move the plug-in's own timer. 1.3 s is enough for one
  // refresh of 1 s but not for two.
  std::this_thread::sleep_for(std::chrono::milliseconds(1300));
  Deliver();
  EXPECT_EQ(loaded.calls, 1) << "hidden";
  loaded.overlay->Show();
  std::this_thread::sleep_for(std::chrono::milliseconds(1300));
  Deliver();
  EXPECT_EQ(loaded.calls, 2) << "shown";
}

struct CloseFaultRow {
  const char* name;
  bool twice;
  int64_t lateMillis;
  bool missing;
  int closesAtOnce, closesInTheEnd;
};

TEST_P(NativeOverlayTest, TheCloseIsReportedAsTheCloseFaultsSay) {
  for (const CloseFaultRow& row : {CloseFaultRow{"on_time", false, 0, false, 1, 1},
                                   CloseFaultRow{"twice", true, 0, false, 2, 2},
                                   CloseFaultRow{"late", false, 600, false, 0, 1},
                                   CloseFaultRow{"missing", false, 0, true, 0, 0}}) {
    SCOPED_TRACE(row.name);
    // A reset for each row, so that overlay 0 is the one this row loads and no fault carries over
    // from the row before.
    ASSERT_TRUE(Bridge().CallStaticMethod(kControl, "reset").Ok());
    ASSERT_TRUE(
        Bridge()
            .CallStaticMethod(kControl, "setCloseFaults", row.twice, row.lateMillis, row.missing)
            .Ok());
    std::shared_ptr<NativeOverlay> overlay;
    NativeOverlay::Load("unit-A", -1, [&](auto o, auto) { overlay = std::move(o); });
    Deliver();
    ASSERT_TRUE(overlay);
    int closed = 0;
    overlay->OnClosed.Add([&] { ++closed; });
    overlay->Show();
    User("close", 0);
    // Long enough for a prompt close to be posted, yet well short of the 600 ms of the late row. A
    // plain frame follows instead of Deliver, which would wait for the late close as well.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    runner.Frames(1);
    EXPECT_EQ(closed, row.closesAtOnce);
    // Now the worker is waited for: the late close raises the count from 0 to 1, while the missing
    // one leaves it at 0.
    Deliver();
    EXPECT_EQ(closed, row.closesInTheEnd);
  }
}

// The back-end's name becomes the suffix of the test name, as in
// Bridges/NativeOverlayTest.PaidSourceJsonIsRead/inproc.
INSTANTIATE_TEST_SUITE_P(Bridges, NativeOverlayTest, ::testing::ValuesIn(BackendsUnderTest()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace loopstage_test
