/*
 * Joins text in a per-thread buffer that each function clears, fills and returns as a copy, so the
 * next call can reuse it.
 */
#include "base/storage/optimize_component.h"

// The reference lasts as long as the thread, its text just until the next call.
std::string& OptimizeComponent::Builder() {
  thread_local std::string builder;
  return builder;
}

std::string OptimizeComponent::GetStringOptimize(std::span<const std::string> pieces) {
  std::string& builder = Builder();
  builder.clear();
  for (const std::string& piece : pieces) builder += piece;
  return builder;
}

std::string OptimizeComponent::AddStringOptimize(std::string_view a, std::string_view b) {
  std::string& builder = Builder();
  builder.clear();
  builder += a;
  builder += ", ";
  builder += b;
  return builder;
}

std::string OptimizeComponent::AddString(std::string_view a, std::string_view b) {
  std::string& builder = Builder();
  builder.clear();
  builder += a;
  builder += b;
  return builder;
}
