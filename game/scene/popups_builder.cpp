/*
 * Swaps four popups of the popup layer for components of their own types on the same scene
 * objects, then draws each one's content into its panel. Build calls Replace for each popup and,
 * only if that returns one, the matching Dress function. Replace has to come first, because the
 * Dress functions find the panel through the field it copies. Widgets whose content can change are
 * stored in the popup's fields as they are drawn. Positions are offsets from the panel's centre,
 * with y growing upwards.
 */
#include "game/scene/popups_builder.h"

#include <algorithm>
#include <string>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_kit.h"
#include "game/popups/complete_ui_canvas.h"
#include "game/popups/daily_ui_canvas.h"
#include "game/popups/unlock_once_ui_canvas.h"
#include "game/popups/unlock_ui_canvas.h"
#include "game/screens/popup_ui_canvas.h"

namespace {

using engine::Place;
using engine::SceneObject;
using engine::UiKit;

// The buttons stand on the plate drawn into the panel art, this far below the panel's centre.
constexpr float kPlateY = -205;
// Text on the panels' light body, and the highlight of what can be done now.
constexpr engine::Color kInk{0.12f, 0.14f, 0.2f, 1};
constexpr engine::Color kHighlight{0.96f, 0.6f, 0.05f, 1};
// The centre of the check-in art's day boxes.
constexpr float kSlotY = 45;

// Puts a popup of type T in place of the plain one carrying `which`, keeping its root, panel,
// animation and close button.
template <typename T>
T* Replace(PopupUICanvas& layer, Popup which) {
  PopupCanvas* plain = layer.Find(which);
  if (!plain) return nullptr;
  SceneObject& root = plain->Object();
  // From here until the end of the function the object carries both components, so the fields can
  // be copied from the old to the new.
  T& popup = root.AddComponent<T>();
  popup.popup = plain->popup;
  popup.popupAnimation = plain->popupAnimation;
  popup.panel = plain->panel;
  // Swapping the pointer in place keeps the order of the list and leaves no entry for the
  // component destroyed below. The cast gives std::replace its old and new values in one type.
  std::replace(layer.PopupCanvas.begin(), layer.PopupCanvas.end(), plain,
               static_cast<PopupCanvas*>(&popup));
  if (popup.panel)
    if (SceneObject* close = popup.panel->Object().Find("BtnClose"))
      if (auto* button = close->GetComponent<engine::Button>()) {
        // The listener set when the screens were built targets the plain component, so it has to
        // go before that component does.
        button->onClick.RemoveAllPersistentListeners();
        button->onClick.AddPersistentListener(static_cast<PopupCanvas*>(&popup),
                                              &PopupCanvas::Hide);
      }
  // Comes last, since the lines above still read the plain component. Only the component is
  // passed, not its object, which the new popup now shares.
  root.GetScene().Destroy(plain);
  return &popup;
}

// A popup without a panel gets its content directly under its own root.
SceneObject* PanelOf(PopupCanvas& popup) {
  return popup.panel ? &popup.panel->Object() : &popup.Object();
}

// The play button on the panel's plate, and the line over it that says what it does.
template <typename T>
void WatchButton(const UiKit& draw, SceneObject* panel, T* popup, void (T::*showAd)()) {
  // The line spans -137 to -93 and the button below it -270 to -140, so they stay 3 units apart.
  draw.Label("Play", panel, Place::At({0, -115}, {800, 44}), "Press play to watch an ad",
             {.fontSize = 30, .color = kInk});
  draw.PictureButton("BtnWatch", panel, Place::At({0, kPlateY}, {300, 130}), "BtnWatchAd", popup,
                     showAd);
}

void DressUnlock(const UiKit& draw, UnlockUICanvas& popup, ScreenAds* ads) {
  SceneObject* panel = PanelOf(popup);
  popup.ads = ads;
  draw.Label("About", panel, Place::At({0, 150}, {800, 60}),
             "Watch 3 ads to unlock every character", {.fontSize = 36, .color = kInk});
  // The 3 is fixed text both here and in the label above, so the two have to change together.
  popup.TMP_NumberOfAds = &draw.Label("TMP_NumberOfAds", panel, Place::At({0, 40}, {600, 120}),
                                      "0 / 3", {.fontSize = 96, .color = kInk});
  draw.Label("Watched", panel, Place::At({0, -45}, {600, 44}), "ads watched",
             {.fontSize = 30, .color = kInk});
  WatchButton(draw, panel, &popup, &UnlockUICanvas::ShowAd);
  // Stands to the right of the watch button: the button ends at x 150 and this starts at 190. The
  // label is its child, so switching this node off hides both.
  SceneObject& countdown =
      draw.Node("CDObject", panel, Place::At({260, kPlateY}, {140, 140})).Object();
  popup.TMP_Countdown = &draw.Label("TMP_Countdown", &countdown, Place::At({0, 0}, {140, 140}), "",
                                    {.fontSize = 72, .color = kInk});
  popup.CDObject = &countdown;
  countdown.SetActive(false);
}

void DressUnlockOnce(const UiKit& draw, UnlockOnceUICanvas& popup, ScreenAds* ads) {
  SceneObject* panel = PanelOf(popup);
  popup.ads = ads;
  draw.Label("Title", panel, Place::At({0, 90}, {700, 120}), "+1", {.fontSize = 96, .color = kInk});
  draw.Label("About", panel, Place::At({0, -10}, {800, 60}), "Watch an ad to add a slot",
             {.fontSize = 36, .color = kInk});
  WatchButton(draw, panel, &popup, &UnlockOnceUICanvas::ShowAd);
}

void DressCheckin(const UiKit& draw, DailyUICanvas& popup, const DailyRewards* rewards) {
  SceneObject* panel = PanelOf(popup);
  if (!rewards) return;
  // The slots stand on the boxes drawn into the panel art: 100 by 150, 120 apart.
  const float step = 120;
  // Centres the row on the panel: seven rewards give -120 * 6 / 2 = -360, so the slots run from
  // -360 to 360, and a single reward stands at 0.
  const float left = -step * static_cast<float>(rewards->contents.size() - 1) / 2;
  const engine::TextStyle small{.fontSize = 21, .color = kInk};
  for (size_t i = 0; i < rewards->contents.size(); ++i) {
    const DailyRewardSlot& reward = rewards->contents[i];
    const float x = left + step * static_cast<float>(i);
    SceneObject& slot = draw.Node(reward.ID, panel, Place::At({x, kSlotY}, {100, 150})).Object();
    draw.Label("Text (TMP)", &slot, Place::At({0, 55}, {100, 36}), reward.Text, small);
    auto& image = draw.Node("Image", &slot, Place::At({0, 0}, {76, 76})).Object();
    draw.Picture(image, "").sprite = engine::Sprite::LoadPng(reward.Image.path);
    // A little smaller: "Tomorrow" fits inside the box's frame.
    draw.Label("State", &slot, Place::At({0, -52}, {100, 30}), "", {.fontSize = 18, .color = kInk});
    engine::Button& claim =
        draw.PictureButton("BtnClaim", &slot, Place::At({0, -110}, {100, 44}), "BtnClaim");
    // The ID is copied, so a click does not depend on the rewards list. The popup is captured by
    // reference and must live as long as the button.
    claim.onClick.AddListener([&popup, id = reward.ID] { popup.ReceiverCharacter(id); });
    draw.Tag(claim.Object(), "Claim");
    // Slots are added in the order of the rewards, so the same index finds a slot and its reward.
    popup.contents.push_back(&slot);
  }
  // Starts around the first slot and is 6 units larger on each side than the slot's 100 by 150.
  popup.todayFrame =
      &draw.Frame("Today", panel, 6, kHighlight, Place::At({left, kSlotY}, {112, 162})).Object();
  popup.message = &draw.Label("Message", panel, Place::At({0, -190}, {820, 60}), "",
                              {.fontSize = 30, .color = kInk, .wordWrap = true});
}

void DressComplete(const UiKit& draw, CompleteUICanvas& popup) {
  SceneObject* panel = PanelOf(popup);
  popup.winner = &draw.Label("Winner", panel, Place::At({0, 110}, {800, 90}), "",
                             {.fontSize = 64, .color = kInk});
  popup.score = &draw.Label("Score", panel, Place::At({0, 10}, {800, 70}), "",
                            {.fontSize = 44, .color = kInk});
  draw.PictureButton("BtnHome", panel, Place::At({-110, kPlateY}, {180, 130}), "BtnHome")
      .onClick.AddPersistentListener(&popup, &CompleteUICanvas::BtnHome);
  draw.PictureButton("BtnReplay", panel, Place::At({110, kPlateY}, {180, 130}), "BtnReplay")
      .onClick.AddPersistentListener(&popup, &CompleteUICanvas::BtnReplay);
  draw.Label("Choices", panel, Place::At({0, -110}, {800, 50}), "Home or play again",
             {.fontSize = 30, .color = kInk});
  // The battle is over: home and replay are the only ways on.
  if (SceneObject* close = panel->Find("BtnClose")) close->SetActive(false);
}

}  // namespace

BuiltPopups PopupsBuilder::Build(BuiltScreens& screens, const PopupsRecipe& recipe) {
  BuiltPopups out;
  if (!screens.popups) return out;
  PopupUICanvas& layer = *screens.popups;
  const UiKit draw{layer.Object().GetScene(), recipe.mediaDir};
  if ((out.unlock = Replace<UnlockUICanvas>(layer, Popup::Unlock)))
    DressUnlock(draw, *out.unlock, recipe.ads);
  if ((out.unlockOnce = Replace<UnlockOnceUICanvas>(layer, Popup::UnlockOnce)))
    DressUnlockOnce(draw, *out.unlockOnce, recipe.ads);
  if ((out.checkin = Replace<DailyUICanvas>(layer, Popup::Checkin)))
    DressCheckin(draw, *out.checkin, recipe.dailyRewards);
  if ((out.complete = Replace<CompleteUICanvas>(layer, Popup::Complete)))
    DressComplete(draw, *out.complete);
  return out;
}
