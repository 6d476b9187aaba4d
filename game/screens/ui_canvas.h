// An empty base for screen components; no screen relies on it. Main thread.
#pragma once
#include "engine/core/component.h"

class UICanvas : public engine::Cloneable<UICanvas> {};
