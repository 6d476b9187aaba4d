// What the popups say, as a player reads them in the whole game headless: every text legible
// against what is drawn under it, the daily reward's days, the battle's result and what its
// popup leaves behind, and the settings' rows and switches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "adkit/main/ad_loading_gate.h"
#include "adkit/main/ad_loading_panel.h"
#include "adkit/main/torvin_ads_manager.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/render_service.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/desktop/help_overlay.h"
#include "game/popups/complete_ui_canvas.h"
#include "game/popups/daily_ui_canvas.h"
#include "game/scene/stage_templates.h"
#include "game/screens/character_ui_handle.h"
#include "game/screens/game_ui_canvas.h"
#include "game/screens/home_ui_canvas.h"
#include "game/screens/popup.h"
#include "game/screens/popup_ui_canvas.h"
#include "game/screens/setting_ui_canvas.h"
#include "game/services/game_ads.h"
#include "game/session/game_manager.h"
#include "game/session/game_support.h"
#include "game/stage/game_spawn.h"
#include "nativeads/native_overlay_view.h"
#include "sdk/consent/consent_dialog_view.h"
#include "sdk/consent/consent_sdk.h"
#include "session_rig.h"

namespace popups_content_test {

using session_rig::SessionRig;

// The launch as far as the home screen, consent answered and the first ad closed; the ads that
// come later are closed as they come.
engine::Task Launch(SessionRig& rig, bool* done) {
  rig.engine.StartStaticTask(rig.player->CloseAdsUntilStopped());
  while (rig.world->manager->IsLoading) {
    co_await rig.player->AnswerConsent();
    co_await engine::NextFrame{};
  }
  co_await engine::WaitRealSeconds{2.5};
  co_await rig.player->WaitGameRunning();
  *done = true;
}

struct Game {
  explicit Game(const std::string& name)
      : rig("popups_content/" + name, session_rig::Target::Offscreen) {
    bool launched = false;
    rig.engine.StartStaticTask(Launch(rig, &launched));
    EXPECT_TRUE(rig.RunUntil(launched, 120)) << "no home screen; see the session log";
  }
  ~Game() { rig.player->Stop(); }
  void Run(engine::Task task, double seconds) {
    bool done = false;
    rig.engine.StartStaticTask([](engine::Task inner, bool* flag) -> engine::Task {
      co_await std::move(inner);
      *flag = true;
    }(std::move(task), &done));
    EXPECT_TRUE(rig.RunUntil(done, seconds));
  }
  void Key(engine::KeyCode key) {
    auto* input = rig.engine.GetService<engine::Input>();
    input->KeyDown(key);
    rig.Frame();
    input->KeyUp(key);
    rig.Frame();
  }
  PopupCanvas* Open(Popup which) {
    rig.world->screens.popups->ShowPopup(which);
    rig.RunSeconds(1.0);  // the opening animation
    return rig.world->screens.popups->Find(which);
  }
  void Close(Popup which) {
    if (PopupCanvas* popup = rig.world->screens.popups->Find(which)) popup->Hide();
    rig.RunSeconds(1.0);
  }
  SessionRig rig;
};

// WCAG relative luminance and contrast ratio.
float Luminance(engine::Color c) {
  auto channel = [](float v) {
    return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
  };
  return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
}
float Contrast(engine::Color a, engine::Color b) {
  const float la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// A label's lettering box in screen pixels: left, bottom, right, top (y up).
struct ScreenBox {
  float left, bottom, right, top;
};
ScreenBox BoxOf(const engine::Text& text, const engine::Canvas& canvas) {
  const engine::Rect r = text.TextRect();
  const engine::Mat4 world = text.Object().WorldMatrix();
  const engine::Vec2 a = canvas.WorldToScreen(world.MultiplyPoint({r.x, r.y, 0}));
  const engine::Vec2 b = canvas.WorldToScreen(world.MultiplyPoint({r.xMax(), r.yMax(), 0}));
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The mean colour of a frame under a screen box.
engine::Color MeanUnder(const engine::Texture& frame, const ScreenBox& box) {
  double r = 0, g = 0, b = 0;
  int n = 0;
  const int h = frame.Height();
  for (int y = static_cast<int>(box.bottom); y < static_cast<int>(box.top); ++y)
    for (int x = static_cast<int>(box.left); x < static_cast<int>(box.right); ++x) {
      const engine::Color c = frame.PixelAt(x, h - 1 - y);
      r += c.r;
      g += c.g;
      b += c.b;
      ++n;
    }
  if (n == 0) return engine::Color::Clear();
  return {static_cast<float>(r / n), static_cast<float>(g / n), static_cast<float>(b / n), 1};
}

// Each label with words under `root` shown on screen, with its contrast against what is drawn
// under it (the frame rendered with every label hidden, so the letters do not count).
std::vector<std::pair<std::string, float>> Contrasts(SessionRig& rig, engine::SceneObject& root,
                                                     const engine::Canvas& canvas) {
  std::vector<engine::Text*> labels;
  for (engine::Text* text : root.GetComponentsInChildren<engine::Text>())
    if (text->Object().ActiveInHierarchy() && text->Enabled() &&
        text->text.find_first_not_of(' ') != std::string::npos)
      labels.push_back(text);
  for (engine::Text* text : labels) text->SetEnabled(false);
  const auto frame = rig.engine.GetService<engine::RenderService>()->CaptureFrame();
  for (engine::Text* text : labels) text->SetEnabled(true);
  std::vector<std::pair<std::string, float>> out;
  if (!frame) return out;
  for (const engine::Text* text : labels) {
    const engine::Color under = MeanUnder(*frame, BoxOf(*text, canvas));
    const engine::Color ink = text->DrawColor();
    const engine::Color seen{ink.r * ink.a + under.r * (1 - ink.a),
                             ink.g * ink.a + under.g * (1 - ink.a),
                             ink.b * ink.a + under.b * (1 - ink.a), 1};
    out.emplace_back(text->Object().Name() + " \"" + text->text + "\"", Contrast(seen, under));
  }
  return out;
}

TEST(PopupsContent, EveryPopupsTextIsLegibleAgainstItsPanel) {
  Game game("contrast");
  SessionRig& rig = game.rig;
  const engine::Canvas& canvas = *rig.world->screens.canvas;
  for (const Popup which :
       {Popup::Unlock, Popup::UnlockOnce, Popup::Checkin, Popup::Setting, Popup::Complete}) {
    PopupCanvas* popup = game.Open(which);
    ASSERT_NE(popup, nullptr);
    ASSERT_FALSE(rig.player->AdOnScreen());
    const auto seen =
        Contrasts(rig, popup->panel ? popup->panel->Object() : popup->Object(), canvas);
    EXPECT_GE(seen.size(), 2u) << PopupName(which) << ": a title and what it is about";
    float lowest = 21;
    for (const auto& [label, ratio] : seen) {
      EXPECT_GE(ratio, 4.5f) << PopupName(which) << " " << label;
      lowest = std::min(lowest, ratio);
    }
    std::printf("[PopupsContent] %s: %zu labels, lowest contrast %.2f\n",
                std::string(PopupName(which)).c_str(), seen.size(), lowest);
    game.Close(which);
  }
  // The privacy options form, the consent dialog the player can open again.
  sdk::consent::ConsentSdk& consent = *rig.world->consentSdk;
  consent.Settings().formChoice = sdk::consent::UserChoice::Wait;
  consent.ShowPrivacyOptionsForm({});
  rig.RunSeconds(0.5);
  ASSERT_TRUE(rig.world->consentView->Shown());
  engine::SceneObject* dialog = rig.engine.GetScene().FindObject("Consent Dialog Window");
  ASSERT_NE(dialog, nullptr);
  const engine::Canvas* overlay = dialog->GetComponentInParent<engine::Canvas>();
  ASSERT_NE(overlay, nullptr);
  const auto seen = Contrasts(rig, *dialog, *overlay);
  EXPECT_GE(seen.size(), 3u);
  float lowest = 21;
  for (const auto& [label, ratio] : seen) {
    EXPECT_GE(ratio, 4.5f) << "consent " << label;
    lowest = std::min(lowest, ratio);
  }
  std::printf("[PopupsContent] consent: %zu labels, lowest contrast %.2f\n", seen.size(), lowest);
  consent.PressDialogButton(sdk::consent::UserChoice::Close);
}

TEST(PopupsContent, EveryThemesCaptionReadsAgainstItsCard) {
  Game game("captions");
  SessionRig& rig = game.rig;
  int captions = 0;
  for (engine::SceneObject* button : rig.world->screens.home->_btnModes) {
    engine::SceneObject* band = button->Find("Caption");
    ASSERT_NE(band, nullptr) << button->Name();
    for (const auto& [label, ratio] : Contrasts(rig, *band, *rig.world->screens.canvas)) {
      ++captions;
      EXPECT_GE(ratio, 4.5f) << label;
      std::printf("[PopupsContent] caption %s: contrast %.2f\n", label.c_str(), ratio);
    }
  }
  EXPECT_EQ(captions, 9);
}

// While a character is dragged over a free slot, that slot's figure lights up on screen: its
// head reads clearly brighter than the head of a free slot the drag is not over.
TEST(PopupsContent, TheSlotADragWillFillLightsUp) {
  Game game("drop_highlight");
  SessionRig& rig = game.rig;
  game.Run(rig.player->PickTheme("SingleNormalBeat - 1"), 60);
  const auto items = rig.player->VisibleFreeItems();
  ASSERT_FALSE(items.empty());
  engine::SceneObject* icon = nullptr;
  for (engine::SceneObject* child : rig.world->screens.game->Content->Children())
    if (child->Name() == items.front()) icon = child->Find("Icon");
  ASSERT_NE(icon, nullptr);
  const GameSpawn& spawn = *rig.world->stage.spawn;
  ASSERT_TRUE(spawn.CreateObjects.empty()) << "a fresh stage: every slot is free";
  const std::vector<engine::SceneObject*>& free = spawn.RuntimeDataObjects;
  ASSERT_GE(free.size(), 2u);
  const engine::Camera& camera = *rig.world->stage.camera;
  auto screenOf = [&camera](const engine::SceneObject& slot, float up) {
    const engine::Vec3 p = camera.WorldToScreenPoint(slot.WorldPosition() + engine::Vec3{0, up, 0});
    return engine::Vec2{p.x, p.y};
  };
  auto* input = rig.engine.GetService<engine::Input>();
  const engine::Vec2 from = rig.player->ScreenOf(*icon);
  const engine::Vec2 to = screenOf(*free[0], 0.3f);  // over its legs
  input->PointerDown(0, from);
  rig.Frame();
  for (int step = 1; step <= 12; ++step) {
    input->PointerMove(0, from + (to - from) * (static_cast<float>(step) / 12));
    rig.Frame();
  }
  const engine::SceneObject* lit = free[0]->Find("Normal");
  ASSERT_TRUE(lit && lit->ActiveSelf()) << "the drag is not over the slot";
  const auto frame = rig.engine.GetService<engine::RenderService>()->CaptureFrame();
  input->PointerUp(0, to);
  rig.Frame();
  ASSERT_NE(frame, nullptr);
  auto headAt = [&](const engine::SceneObject& slot) {
    const engine::Vec2 head = screenOf(slot, kFigureSize.y - kFigureBelowFeet - 0.45f);
    return Luminance(
        frame->PixelAt(static_cast<int>(head.x), frame->Height() - 1 - static_cast<int>(head.y)));
  };
  const float target = headAt(*free[0]), other = headAt(*free[1]);
  std::printf("[PopupsContent] head luminance: target %.3f, other %.3f\n", target, other);
  EXPECT_GT(target, other + 0.2f) << "the slot under the drag looks like every other";
}

// The banner on screen (a native overlay without a close button), in window pixels from the top
// left; waits up to 30 s for it.
std::optional<sdk::adnetwork::OverlayRect> ShownBanner(SessionRig& rig) {
  const auto* view = rig.world->nativeOverlayView;
  for (int second = 0; view && second < 30; ++second) {
    for (size_t i = 0; i < view->OverlayCount(); ++i)
      if (view->Overlay(i).shown && !view->Overlay(i).hasQuit) return view->Overlay(i).rect;
    rig.RunSeconds(1);
  }
  return std::nullopt;
}

// Whether the banner covers any part of a UI node.
bool Covers(SessionRig& rig, const sdk::adnetwork::OverlayRect& banner,
            const engine::SceneObject& node) {
  const engine::Canvas& canvas = *rig.world->screens.canvas;
  const int height = rig.engine.GetService<engine::RenderService>()->Target().Height();
  std::array<engine::Vec3, 4> corners;
  node.GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
  const engine::Vec2 a = canvas.WorldToScreen(corners[0]), b = canvas.WorldToScreen(corners[2]);
  // Window pixels from the top, as the banner's rectangle is given.
  const float left = std::min(a.x, b.x), right = std::max(a.x, b.x);
  const float top = static_cast<float>(height) - std::max(a.y, b.y);
  const float bottom = static_cast<float>(height) - std::min(a.y, b.y);
  return left < static_cast<float>(banner.x + banner.width) &&
         static_cast<float>(banner.x) < right &&
         top < static_cast<float>(banner.y + banner.height) &&
         static_cast<float>(banner.y) < bottom;
}

// The banner at the top, once it shows, covers none of the home screen's buttons and none of
// the help's words.
TEST(PopupsContent, TheBannerCoversNoButtonOfTheHomeScreenAndNoWordOfTheHelp) {
  Game game("home_banner");
  SessionRig& rig = game.rig;
  // The banner comes with the first game and stays on the way home.
  game.Run(rig.player->PickTheme("SingleNormalBeat - 1"), 60);
  game.Run(rig.player->GoHome(), 60);
  const auto banner = ShownBanner(rig);
  ASSERT_TRUE(banner) << "no banner on the home screen";
  int buttons = 0;
  for (engine::Button* button :
       rig.world->screens.home->Object().GetComponentsInChildren<engine::Button>()) {
    if (!button->Object().ActiveInHierarchy()) continue;
    ++buttons;
    EXPECT_FALSE(Covers(rig, *banner, button->Object()))
        << "the banner covers " << button->Object().Name();
  }
  EXPECT_GE(buttons, 13) << "nine themes, four icons";
  HelpOverlay& help = *rig.world->screens.help;
  help.Show();
  rig.RunSeconds(0.5);
  int words = 0;
  for (const engine::Text* text : help.Object().GetComponentsInChildren<engine::Text>()) {
    if (!text->Object().ActiveInHierarchy() || text->text.empty()) continue;
    ++words;
    EXPECT_FALSE(Covers(rig, *banner, text->Object()))
        << "the banner covers \"" << text->text << "\"";
  }
  EXPECT_GT(words, 20);
}

engine::Text* PartText(engine::SceneObject* slot, const char* name) {
  engine::SceneObject* part = slot ? slot->Find(name) : nullptr;
  return part ? part->GetComponent<engine::Text>() : nullptr;
}

// Which days are claimed, which is today's and which are ahead, as the slots read.
std::vector<std::string> DayStates(const DailyUICanvas& daily) {
  std::vector<std::string> out;
  for (engine::SceneObject* slot : daily.contents) {
    const engine::Text* top = PartText(slot, "Text (TMP)");
    const engine::Text* state = PartText(slot, "State");
    const engine::SceneObject* claim = slot->Find("BtnClaim");
    std::string seen = top ? top->text : "?";
    if (state && !state->text.empty()) seen += "/" + state->text;
    if (claim && claim->ActiveInHierarchy()) seen += "/button";
    out.push_back(seen);
  }
  return out;
}

TEST(PopupsContent, TheDailyRewardShowsTodayTheClaimedDaysAndTheDaysAheadAndAnswersAClaim) {
  Game game("daily");
  SessionRig& rig = game.rig;
  DailyUICanvas& daily = *rig.world->popups.checkin;
  game.Open(Popup::Checkin);
  ASSERT_EQ(daily.contents.size(), 7u);
  EXPECT_EQ(DayStates(daily),
            (std::vector<std::string>{"Day 1/Today/button", "Day 2/Later", "Day 3/Later",
                                      "Day 4/Later", "Day 5/Later", "Day 6/Later", "Day 7/Later"}));
  engine::SceneObject& panel = daily.panel->Object();
  const engine::SceneObject* frame = panel.Find("Today");
  const engine::Text* message = PartText(&panel, "Message");
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(message, nullptr);
  EXPECT_TRUE(frame->ActiveInHierarchy());
  EXPECT_EQ(frame->WorldPosition().x, daily.contents[0]->WorldPosition().x);
  EXPECT_EQ(message->text, "Claim day 1: a character to play for 12 hours");

  daily.contents[0]->Find("BtnClaim")->GetComponent<engine::Button>()->Press();
  rig.Frame();
  EXPECT_EQ(DayStates(daily),
            (std::vector<std::string>{"Claimed", "Day 2/Tomorrow", "Day 3/Later", "Day 4/Later",
                                      "Day 5/Later", "Day 6/Later", "Day 7/Later"}));
  EXPECT_FALSE(frame->ActiveInHierarchy());
  EXPECT_EQ(message->text,
            "Day 1 claimed: " + daily.contents[0]->Name() + " is yours for 12 hours");
  // Every word on a day stays inside that day's box.
  const engine::Canvas& canvas = *rig.world->screens.canvas;
  for (engine::SceneObject* slot : daily.contents) {
    std::array<engine::Vec3, 4> corners;
    slot->GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
    const engine::Vec2 lo = canvas.WorldToScreen(corners[0]), hi = canvas.WorldToScreen(corners[2]);
    for (const char* part : {"Text (TMP)", "State"}) {
      const engine::Text* text = PartText(slot, part);
      ASSERT_NE(text, nullptr);
      const ScreenBox box = BoxOf(*text, canvas);
      EXPECT_TRUE(box.left >= lo.x && box.right <= hi.x)
          << "\"" << text->text << "\" runs out of its day's box";
    }
  }

  // The next day, opened again.
  game.Close(Popup::Checkin);
  rig.engine.GetService<engine::Device>()->SetNowOverride(
      SessionRig::kToday + std::chrono::hours{24 + 10}, true);
  game.Open(Popup::Checkin);
  EXPECT_EQ(DayStates(daily),
            (std::vector<std::string>{"Claimed", "Day 2/Today/button", "Day 3/Later", "Day 4/Later",
                                      "Day 5/Later", "Day 6/Later", "Day 7/Later"}));
  EXPECT_EQ(frame->WorldPosition().x, daily.contents[1]->WorldPosition().x);
}

TEST(PopupsContent, TheBattlesPopupNamesTheWinnerAndScoreAndEscapeLeavesABattleToPlay) {
  Game game("battle");
  SessionRig& rig = game.rig;
  game.Run(rig.player->PickTheme("BattleBeat_Solo"), 60);
  int placed = 0;
  game.Run(rig.player->PlaceCharacters(3, 0.6, &placed), 60);
  int left = 0, right = 0;
  for (const engine::SceneObject* figure : rig.world->stage.spawn->CreateObjects)
    (figure->WorldPosition().x < 0 ? left : right) += 1;
  ASSERT_NE(left, right) << "a battle needs a stronger side";
  game.Run(rig.player->WaitBattleComplete(120), 150);
  CompleteUICanvas& complete = *rig.world->popups.complete;
  ASSERT_TRUE(complete.IsActive);
  const engine::Text* winner = PartText(&complete.panel->Object(), "Winner");
  const engine::Text* score = PartText(&complete.panel->Object(), "Score");
  ASSERT_NE(winner, nullptr);
  ASSERT_NE(score, nullptr);
  EXPECT_EQ(winner->text, left > right ? "Blue side wins!" : "Red side wins!");
  EXPECT_EQ(score->text, "Blue " + std::to_string(left) + " - " + std::to_string(right) + " Red");
  // Only home and replay lead on.
  const engine::SceneObject* close = complete.panel->Object().Find("BtnClose");
  ASSERT_NE(close, nullptr);
  EXPECT_FALSE(close->ActiveInHierarchy());

  game.Key(engine::KeyCode::Escape);
  rig.RunSeconds(3);
  EXPECT_FALSE(complete.IsActive);
  const GameManager* session = GameManager::Get();
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(session->State, GameState::Playing);
  EXPECT_EQ(session->Style, GameStyle::Battle);
  EXPECT_TRUE(rig.world->stage.spawn->CreateObjects.empty());
  // And it can be played to its end again.
  game.Run(rig.player->PlaceCharacters(3, 0.6, &placed), 60);
  game.Run(rig.player->WaitBattleComplete(120), 150);
  EXPECT_TRUE(complete.IsActive);
}

TEST(PopupsContent, SettingsRowsStandOnTheirBoxesAndAnOffSwitchLooksOff) {
  Game game("settings");
  SessionRig& rig = game.rig;
  PopupCanvas* popup = game.Open(Popup::Setting);
  ASSERT_NE(popup, nullptr);
  SettingUICanvas& setting = *rig.world->screens.setting;
  const engine::Image* art = popup->panel->Object().Find("Picture")->GetComponent<engine::Image>();
  ASSERT_TRUE(art && art->sprite);
  const engine::Texture& picture = *art->sprite->GetTexture();
  // The panel art is drawn 1:1 on its 900x640 panel; its rows are light boxes on the body.
  const engine::Color body = picture.PixelAt(450, 600);
  const auto artAt = [&](engine::Vec2 panelPoint) {
    return picture.PixelAt(static_cast<int>(450 + panelPoint.x),
                           static_cast<int>(320 - panelPoint.y));
  };
  for (engine::SceneObject* row : {setting.Music, setting.Sound, setting.Vibration}) {
    SCOPED_TRACE(row->Name());
    const auto& rect = *row->GetComponent<engine::RectTransform>();
    const engine::Vec2 at = rect.AnchoredPosition();
    const engine::Vec2 half = rect.Size() * 0.5f;
    // Inside the box's rounded corners, at the four corners of the row.
    for (const engine::Vec2 corner : {engine::Vec2{-1, -1}, {-1, 1}, {1, -1}, {1, 1}})
      EXPECT_NE(artAt({at.x + corner.x * (half.x - 25), at.y + corner.y * (half.y - 25)}), body);
    // The name on the left of the row, level with it; the switch on the right.
    const engine::Text* name = row->Find("Label")->GetComponent<engine::Text>();
    const ScreenBox words = BoxOf(*name, *rig.world->screens.canvas);
    const engine::Vec2 centre = rig.world->screens.canvas->WorldToScreen(row->WorldPosition());
    EXPECT_NEAR((words.bottom + words.top) / 2, centre.y, 2);
    EXPECT_LT(words.right, centre.x);
  }

  // Music off: its switch reads OFF on a light track; on again: ON on green.
  const auto switchColour = [&] {
    rig.Frame();
    const auto frame = rig.engine.GetService<engine::RenderService>()->CaptureFrame();
    const engine::SceneObject* track = setting.Music->Find("Switch");
    if (!track || !frame) return engine::Color::Clear();
    const engine::Vec2 at = rig.world->screens.canvas->WorldToScreen(track->WorldPosition());
    // Above the words, clear of the knob on either side.
    return frame->PixelAt(static_cast<int>(at.x) - 10,
                          frame->Height() - 1 - (static_cast<int>(at.y) + 26));
  };
  const engine::Color on = switchColour();
  setting.BtnMusic();
  const engine::Color off = switchColour();
  setting.BtnMusic();
  EXPECT_GT(on.g, on.r + 0.2f) << "on is green";
  EXPECT_GT(off.r, 0.7f) << "off is a light grey track";
  EXPECT_NEAR(off.r, off.b, 0.1f) << "off is grey";
  const engine::SceneObject* track = setting.Music->Find("Switch");
  ASSERT_NE(track, nullptr);
  EXPECT_TRUE(track->ActiveInHierarchy());
}

// A locked character answers at once, clicked and dragged alike: the loading gate's panel is up
// in the frame after, says what its ad is for, and every line on it reads against the panel.
TEST(PopupsContent, ALockedCharacterClickedOrDraggedShowsTheWaitingPanelWithWhatTheAdIsFor) {
  Game game("waiting_panel");
  SessionRig& rig = game.rig;
  game.Run(rig.player->PickTheme("SingleNormalBeat - 1"), 60);
  std::vector<engine::SceneObject*> badges;
  for (engine::SceneObject* item : rig.world->screens.game->Content->Children())
    if (item->ActiveInHierarchy() && item->Name().ends_with(CharacterUIHandle::kLockedSuffix))
      badges.push_back(item->Find("Lock"));
  ASSERT_GE(badges.size(), 2u);
  TVKit::Ads::Main::AdLoadingGate& gate = *rig.world->gate;
  auto* panel = gate.loadingPanel->GetComponent<TVKit::Ads::Main::AdLoadingPanel>();
  ASSERT_NE(panel, nullptr);
  const engine::Canvas* overlay = gate.loadingPanel->GetComponent<engine::Canvas>();
  ASSERT_NE(overlay, nullptr);
  auto* input = rig.engine.GetService<engine::Input>();
  for (const bool drag : {false, true}) {
    const char* way = drag ? "drag" : "click";
    engine::SceneObject* badge = badges[drag ? 1 : 0];
    const std::string& name = badge->Parent()->Name();
    const std::string id = name.substr(0, name.find('_'));
    game.Run(rig.player->WaitGameRunning(), 30);
    ASSERT_FALSE(gate.IsAdShowing());
    const engine::Vec2 at = rig.player->ScreenOf(*badge);
    if (drag) {
      // Pulled up towards the stage in small steps.
      input->PointerDown(0, at);
      rig.Frame();
      for (int step = 1; step <= 4; ++step) {
        input->PointerMove(0, at + engine::Vec2{0, 20.0f * static_cast<float>(step)});
        rig.Frame();
      }
    } else {
      game.Run(rig.player->TapNode(badge), 5);
    }
    rig.Frame();
    ASSERT_TRUE(gate.IsAdShowing()) << "nothing answers the " << way;
    EXPECT_EQ(panel->Purpose(), "Watch an ad to unlock " + id) << way;
    ASSERT_NE(panel->title, nullptr);
    EXPECT_TRUE(panel->title->text.starts_with("Loading Ads")) << panel->title->text;
    const auto seen = Contrasts(rig, *gate.loadingPanel, *overlay);
    EXPECT_EQ(seen.size(), 2u) << way << ": a title and what the ad is for";
    for (const auto& [label, ratio] : seen) {
      EXPECT_GE(ratio, 4.5f) << way << " " << label;
      std::printf("[PopupsContent] waiting panel (%s): %s contrast %.2f\n", way, label.c_str(),
                  ratio);
    }
    if (drag) input->PointerUp(0, at + engine::Vec2{0, 80});
    // The ad comes, is closed, and the panel forgets what it was for.
    const double until = rig.Now() + 30;
    while (rig.Now() < until &&
           (gate.IsAdShowing() || rig.player->AdOnScreen() || badge->ActiveInHierarchy()))
      rig.Frame();
    rig.Frame();
    EXPECT_FALSE(gate.IsAdShowing()) << way;
    EXPECT_TRUE(panel->Purpose().empty()) << way;
    EXPECT_FALSE(badge->ActiveInHierarchy())
        << id << " is still locked after its ad (" << way << ")";
  }
}

// A periodic ad loading and the app-open ad queued behind it: the manager would drop another
// request for that ad unanswered. The add-slot button then answers no at once, and once the
// ads are closed a locked character can still be unlocked; while the game's own request waits
// behind the loading ad, the panel does not say it, and says it once it works for that request.
struct QueuedBehind : ::testing::Test {
  QueuedBehind() {
    game.Run(rig.player->PickTheme("SingleNormalBeat - 1"), 60);
    for (engine::SceneObject* item : rig.world->screens.game->Content->Children())
      if (!badge && item->ActiveInHierarchy() &&
          item->Name().ends_with(CharacterUIHandle::kLockedSuffix))
        badge = item->Find("Lock");
    game.Run(rig.player->WaitGameRunning(), 30);
  }
  // A periodic ad loads and the app-open ad of a return to the game waits behind it (its
  // request as the manager makes it on a return).
  void LoadTwoAds() {
    rig.world->gameAds->OnModeSelected();
    rig.world->ads->ShowAd(rig.world->ads->_adTypeAppOpen, {});
    ASSERT_TRUE(rig.world->ads->IsAdBusy());
    ASSERT_EQ(rig.world->ads->PendingRequestTypes(),
              std::vector{TVKit::Ads::Main::AD_TYPE::OPEN_AD_NATIVE});
  }
  void RunUntilNoAd() {
    const double until = rig.Now() + 40;
    while (rig.Now() < until && (rig.world->ads->IsAdBusy() || rig.world->gate->IsAdShowing() ||
                                 rig.player->AdOnScreen()))
      rig.Frame();
    ASSERT_FALSE(rig.world->ads->IsAdBusy());
  }
  std::string Id() const {
    const std::string& name = badge->Parent()->Name();
    return name.substr(0, name.find('_'));
  }
  Game game{std::string("queued_behind_") +
            ::testing::UnitTest::GetInstance()->current_test_info()->name()};
  SessionRig& rig = game.rig;
  engine::SceneObject* badge = nullptr;
};

TEST_F(QueuedBehind, AnAdPaidRequestTheKitWouldDropAnswersNoAndTheCharacterStillUnlocks) {
  ASSERT_NE(badge, nullptr);
  const GameManager* session = GameManager::Get();
  ASSERT_NE(session, nullptr);
  const int slots = session->NumberOfCharacter;
  LoadTwoAds();
  rig.world->screens.game->AddSlotInGame();
  RunUntilNoAd();
  EXPECT_EQ(session->NumberOfCharacter, slots) << "no ad was watched for the slot";
  game.Run(rig.player->TapNode(badge), 5);
  const double until = rig.Now() + 30;
  while (rig.Now() < until && badge->ActiveInHierarchy()) rig.Frame();
  EXPECT_FALSE(badge->ActiveInHierarchy()) << Id() << " can no longer be unlocked";
}

TEST_F(QueuedBehind, TheWaitingPanelSaysThePurposeOfTheRequestItWaitsFor) {
  ASSERT_NE(badge, nullptr);
  auto* panel = rig.world->gate->loadingPanel->GetComponent<TVKit::Ads::Main::AdLoadingPanel>();
  ASSERT_NE(panel, nullptr);
  rig.world->gameAds->OnModeSelected();
  ASSERT_TRUE(rig.world->gate->IsAdShowing());
  ASSERT_TRUE(rig.world->ads->PendingRequestTypes().empty());
  // The veil takes the player's touches: the request comes from the character's own handler.
  badge->Parent()->GetComponent<CharacterUIHandle>()->BtnUnlockWithAds();
  const std::string purpose = "Watch an ad to unlock " + Id();
  bool said = false;
  const double until = rig.Now() + 40;
  while (rig.Now() < until && badge->ActiveInHierarchy()) {
    rig.Frame();
    if (rig.world->ads->PendingRequestTypes().empty() && rig.world->gate->IsAdShowing())
      said = said || panel->Purpose() == purpose;
    if (!said && rig.world->gate->IsAdShowing()) {
      ASSERT_TRUE(panel->Purpose().empty())
          << "the periodic ad's panel says what another ad is for";
    }
  }
  EXPECT_TRUE(said) << "the panel of the character's own ad never said what it is for";
  EXPECT_FALSE(badge->ActiveInHierarchy()) << Id() << " is still locked after its ad";
}

}  // namespace popups_content_test
