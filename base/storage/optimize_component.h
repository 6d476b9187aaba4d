// OptimizeComponent: string building through one reused builder (its capacity survives
// between calls, so hot paths stop allocating). The builder is per thread, so calls from
// different threads never share it. Static.
#pragma once

#include <fmt/format.h>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class OptimizeComponent {
 public:
  // The text of each piece one after another (bools as "True"/"False"); an absent piece
  // (nullptr, empty optional or smart pointer) adds nothing.
  template <typename... Pieces>
  [[nodiscard]] static std::string GetStringOptimize(const Pieces&... pieces) {
    std::string& builder = Builder();
    builder.clear();
    (Append(builder, pieces), ...);
    return builder;
  }
  [[nodiscard]] static std::string GetStringOptimize(std::span<const std::string> pieces);
  [[nodiscard]] static std::string GetStringOptimize(const std::vector<std::string>& pieces) {
    return GetStringOptimize(std::span<const std::string>(pieces));
  }

  // a + ", " + b
  [[nodiscard]] static std::string AddStringOptimize(std::string_view a, std::string_view b);
  // a + b
  [[nodiscard]] static std::string AddString(std::string_view a, std::string_view b);

 private:
  static std::string& Builder();

  template <typename T>
  static void Append(std::string& builder, const T& piece) {
    if constexpr (std::is_same_v<T, std::nullptr_t>) {
      return;
    } else if constexpr (std::is_same_v<T, bool>) {
      builder += piece ? "True" : "False";
      // Each branch compiles for other types; the check compares the bodies as written.
      // NOLINTNEXTLINE(bugprone-branch-clone)
    } else if constexpr (std::is_pointer_v<T> && !std::is_convertible_v<T, std::string_view>) {
      if (piece) Append(builder, *piece);
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
      if constexpr (std::is_pointer_v<T>) {
        if (!piece) return;
      }
      builder += std::string_view(piece);
    } else if constexpr (requires {
                           piece.has_value();
                           *piece;
                         }) {
      if (piece.has_value()) Append(builder, *piece);
    } else if constexpr (requires {
                           piece.get();
                           *piece;
                         }) {
      if (piece) Append(builder, *piece);
    } else {
      fmt::format_to(std::back_inserter(builder), "{}", piece);
    }
  }
};
