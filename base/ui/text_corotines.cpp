/*
 * Start launches the endless Cycle only if there is a label and some text.
 */
#include "base/ui/text_corotines.h"

#include "base/static/wait_for_second_cache.h"
#include "engine/core/scene_object.h"
#include "engine/ui/text.h"

void TextCorotines::Start() {
  if (lstText.empty() || !Object().GetComponent<engine::Text>()) return;
  StartCoroutine(Cycle());
}

engine::Task TextCorotines::Cycle() {
  size_t index = 0;
  while (!lstText.empty()) {
    if (auto* label = Object().GetComponent<engine::Text>()) label->text = lstText[index];
    co_await WaitForSecondCache::GetWFSCache(kStep);
    // With three entries the index runs 0, 1, 2, 0.
    index = (index + 1) % lstText.size();
  }
}
