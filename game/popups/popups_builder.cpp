/*
 * Turns the plain popups of a built layer into working ones. For each of four kinds, Replace swaps
 * the plain component for its own type on the same object, and a Dress function then adds labels
 * and buttons to the panel and binds them to the new popup. A kind the layer does not have stays
 * null in the result and is not dressed. The node names given here matter, since DailyUICanvas
 * finds its parts by name at run time.
 */
#include "game/popups/popups_builder.h"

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

// Puts a popup of type T in place of the plain one carrying `which`, keeping its root, panel,
// animation and close button.
template <typename T>
T* Replace(PopupUICanvas& layer, Popup which) {
  PopupCanvas* plain = layer.Find(which);
  if (!plain) return nullptr;
  SceneObject& root = plain->Object();
  T& popup = root.AddComponent<T>();
  popup.popup = plain->popup;
  popup.popupAnimation = plain->popupAnimation;
  popup.panel = plain->panel;
  // The layer's list must point at the new popup before the plain one is destroyed. The cast gives
  // both values the one type that std::replace requires.
  std::replace(layer.PopupCanvas.begin(), layer.PopupCanvas.end(), plain,
               static_cast<PopupCanvas*>(&popup));
  if (popup.panel)
    if (SceneObject* close = popup.panel->Object().Find("BtnClose"))
      if (auto* button = close->GetComponent<engine::Button>()) {
        // The close button outlives the plain popup, so its persistent listeners are dropped and
        // it is bound to the new one.
        button->onClick.RemoveAllPersistentListeners();
        button->onClick.AddPersistentListener(static_cast<PopupCanvas*>(&popup),
                                              &PopupCanvas::Hide);
      }
  // Last, because the fields and the list entry above are still taken from the plain popup.
  root.GetScene().Destroy(plain);
  return &popup;
}

// A popup without a panel gets its parts directly on its own object.
SceneObject* PanelOf(PopupCanvas& popup) {
  return popup.panel ? &popup.panel->Object() : &popup.Object();
}

void DressUnlock(const UiKit& draw, UnlockUICanvas& popup, ScreenAds* ads) {
  SceneObject* panel = PanelOf(popup);
  popup.ads = ads;
  // "0 / 3" is only the first text; onShow writes the real progress over it.
  popup.TMP_NumberOfAds = &draw.Label("TMP_NumberOfAds", panel, Place::At({0, 120}, {600, 120}),
                                      "0 / 3", {.fontSize = 96});
  draw.PictureButton("BtnWatch", panel, Place::At({0, kPlateY}, {300, 130}), "BtnWatchAd")
      .onClick.AddPersistentListener(&popup, &UnlockUICanvas::ShowAd);
  // Stands to the right of the watch button: that one ends at x = 150, this one starts at 190.
  SceneObject& countdown =
      draw.Node("CDObject", panel, Place::At({260, kPlateY}, {140, 140})).Object();
  popup.TMP_Countdown =
      &draw.Label("TMP_Countdown", &countdown, Place::At({0, 0}, {140, 140}), "", {.fontSize = 72});
  popup.CDObject = &countdown;
  // Hidden until UnlockUICanvas::Update shows it after a completed ad.
  countdown.SetActive(false);
}

void DressUnlockOnce(const UiKit& draw, UnlockOnceUICanvas& popup, ScreenAds* ads) {
  SceneObject* panel = PanelOf(popup);
  popup.ads = ads;
  draw.Label("Title", panel, Place::At({0, 120}, {700, 120}), "+1", {.fontSize = 96});
  draw.PictureButton("BtnWatch", panel, Place::At({0, kPlateY}, {300, 130}), "BtnWatchAd")
      .onClick.AddPersistentListener(&popup, &UnlockOnceUICanvas::ShowAd);
}

void DressCheckin(const UiKit& draw, DailyUICanvas& popup, const DailyRewards* rewards) {
  SceneObject* panel = PanelOf(popup);
  if (!rewards) return;
  const float step = 120;
  // Centres the row on the panel: 3 rewards stand at -120, 0 and 120, and 110 wide slots leave a
  // gap of 10 between them.
  const float left = -step * static_cast<float>(rewards->contents.size() - 1) / 2;
  for (size_t i = 0; i < rewards->contents.size(); ++i) {
    const DailyRewardSlot& reward = rewards->contents[i];
    // The slot carries the reward's ID as its name, which ReceiverCharacter compares with the ID
    // it is given.
    SceneObject& slot =
        draw.Node(reward.ID, panel, Place::At({left + step * static_cast<float>(i), 0}, {110, 220}))
            .Object();
    auto& image = draw.Node("Image", &slot, Place::At({0, 30}, {100, 100})).Object();
    draw.Picture(image, "").sprite = engine::Sprite::LoadPng(reward.Image.path);
    draw.Label("Text (TMP)", &slot, Place::At({0, -50}, {110, 40}), reward.Text, {.fontSize = 26});
    engine::Button& claim =
        draw.PictureButton("BtnClaim", &slot, Place::At({0, -95}, {100, 44}), "BtnClaim");
    // The ID is copied into the listener, so a press does not depend on the rewards list still
    // being there.
    claim.onClick.AddListener([&popup, id = reward.ID] { popup.ReceiverCharacter(id); });
    // The order of this list is the claiming order: NumberOfCheckIn is used as an index into it.
    popup.contents.push_back(&slot);
  }
}

void DressComplete(const UiKit& draw, CompleteUICanvas& popup) {
  SceneObject* panel = PanelOf(popup);
  // Home spans x from -200 to -20 and Replay from 20 to 200, so the pair sits evenly about the
  // centre.
  draw.PictureButton("BtnHome", panel, Place::At({-110, kPlateY}, {180, 130}), "BtnHome")
      .onClick.AddPersistentListener(&popup, &CompleteUICanvas::BtnHome);
  draw.PictureButton("BtnReplay", panel, Place::At({110, kPlateY}, {180, 130}), "BtnReplay")
      .onClick.AddPersistentListener(&popup, &CompleteUICanvas::BtnReplay);
}

}  // namespace

BuiltPopups PopupsBuilder::Build(BuiltScreens& screens, const PopupsSpec& recipe) {
  BuiltPopups out;
  // Without a popup layer the result comes back with nothing built.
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
