/*
 * Runs a BarLayout in a headless scene and checks where it places items and how wide it makes its
 * content. The fixture parents three items to the content object. The test then adds, switches off
 * and moves items, running a frame before each new check because the layout settles as frames run.
 */
#include "game/screens/bar_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/headless/headless_runner.h"
#include "engine/ui/rect_transform.h"

namespace {

struct Bar {
  engine::HeadlessRunner runner;
  engine::RectTransform* content = nullptr;
  std::vector<engine::RectTransform*> items;
  Bar() {
    auto& object = runner.GetScene().CreateObject("Content");
    content = &object.AddComponent<engine::RectTransform>();
    content->pivot = {0, 0.5f};
    content->sizeDelta = {100, 200};
    auto& layout = object.AddComponent<BarLayout>();
    layout.itemWidth = 100;
    layout.spacing = 10;
    for (int i = 0; i < 3; ++i) Add();
  }
  engine::RectTransform& Add() {
    auto& item =
        runner.GetScene().CreateObject("Item" + std::to_string(items.size()), &content->Object());
    items.push_back(&item.AddComponent<engine::RectTransform>());
    return *items.back();
  }
};

TEST(BarLayout, LinesUpTheActiveItemsAndFollowsItemsAddedOrSwitchedOff) {
  Bar bar;
  bar.runner.Frames(2);
  // The numbers fit a lead of 10 and a step of 110 (100 wide plus 10 spacing): the first centre is
  // 10 + 50 = 60, the third 60 + 2 * 110 = 280, the content 10 + 3 * 110 = 340.
  EXPECT_FLOAT_EQ(bar.items[0]->AnchoredPosition().x, 60);
  EXPECT_FLOAT_EQ(bar.items[2]->AnchoredPosition().x, 280);
  EXPECT_FLOAT_EQ(bar.content->Size().x, 340);
  bar.Add();
  bar.runner.Frames(1);
  EXPECT_FLOAT_EQ(bar.items[3]->AnchoredPosition().x, 390);
  EXPECT_FLOAT_EQ(bar.content->Size().x, 450);
  bar.items[1]->Object().SetActive(false);
  bar.runner.Frames(1);
  // The inactive item gives up its slot, so the third item moves one step left, from 280 to 170.
  EXPECT_FLOAT_EQ(bar.items[2]->AnchoredPosition().x, 170);
  EXPECT_FLOAT_EQ(bar.content->Size().x, 340);
  // An item moved by hand goes back to its place at the next frame.
  bar.items[0]->SetAnchoredPosition({-500, 40});
  bar.runner.Frames(1);
  EXPECT_FLOAT_EQ(bar.items[0]->AnchoredPosition().x, 60);
  EXPECT_FLOAT_EQ(bar.items[0]->AnchoredPosition().y, 0);
}

}  // namespace
