/*
 * Keeps the registered layers and finds the top one anew on each query by asking their isUp
 * callbacks, so opening or closing a layer needs no notice here.
 */
#include "engine/ui/input_layers.h"

#include <algorithm>

namespace engine {

int InputLayers::AddLayer(Layer layer) {
  layers_.push_back({nextId_, std::move(layer)});
  return nextId_++;
}

void InputLayers::RemoveLayer(int id) {
  std::erase_if(layers_, [id](const Entry& e) { return e.id == id; });
}

const InputLayers::Entry* InputLayers::Top() const {
  const Entry* top = nullptr;
  // Of two layers with equal order the one added first wins, and isUp is asked only of a layer
  // that could still become the top.
  for (const Entry& e : layers_)
    if ((!top || e.layer.order > top->layer.order) && e.layer.isUp && e.layer.isUp()) top = &e;
  return top;
}

int InputLayers::TopId() const {
  const Entry* top = Top();
  return top ? top->id : -1;
}

bool InputLayers::HandKey(const Input::KeyPress& press) const {
  const Entry* top = Top();
  if (!top) return false;
  // A copy: the handler may close its layer and so remove it.
  if (auto onKey = top->layer.onKey) onKey(press);
  return true;
}

}  // namespace engine
