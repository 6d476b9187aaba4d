// Small value types shared by every layer: vectors, colours, a 4x4 matrix for transforms.
// Plain data; no thread affinity.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

namespace engine {

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  // Compares exactly, with no tolerance, so values reached by different arithmetic may differ in
  // the last bits.
  constexpr bool operator==(const Vec2&) const = default;
  [[nodiscard]] float Length() const { return std::sqrt(x * x + y * y); }
  [[nodiscard]] static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  // z may be left out, which puts a flat point at depth 0.
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3& operator+=(Vec3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  constexpr bool operator==(const Vec3&) const = default;
  [[nodiscard]] constexpr Vec2 XY() const { return {x, y}; }
  [[nodiscard]] float Length() const { return std::sqrt(x * x + y * y + z * z); }
  [[nodiscard]] static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
  // Multiplies component by component, unlike operator*, which applies one factor to the three
  // axes.
  [[nodiscard]] static constexpr Vec3 Scale(Vec3 a, Vec3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
  }
  static constexpr Vec3 Zero() { return {0, 0, 0}; }
  static constexpr Vec3 One() { return {1, 1, 1}; }
};

// Colour with float channels in [0, 1].
struct Color {
  // A default colour is opaque white. The range is a convention: nothing here clamps the channels.
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  // Dividing by 255 rather than 256 makes byte 255 exactly 1; 128 becomes about 0.502. Leaving out
  // `a` gives an opaque colour.
  static constexpr Color FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
            static_cast<float>(b) / 255.0f, static_cast<float>(a) / 255.0f};
  }
};

// Column-major 4x4 matrix: m[column][row].
struct Mat4 {
  // Each inner brace is a column, so m[3] is the translation. Starting as the identity is a rule
  // the code relies on: Translation, ScaleMatrix and RotationEuler set a few entries and keep the
  // rest, and Inverse returns an untouched matrix when there is no inverse.
  std::array<std::array<float, 4>, 4> m = {
      {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

  static Mat4 Identity() { return {}; }
  static Mat4 Translation(Vec3 t);
  static Mat4 ScaleMatrix(Vec3 s);
  // Euler angles in degrees, applied z, then x, then y (the usual game-engine order).
  static Mat4 RotationEuler(Vec3 degrees);
  // Maps local points to the parent space: scale, then rotation, then translation.
  static Mat4 TRS(Vec3 t, Vec3 eulerDegrees, Vec3 s);

  Mat4 operator*(const Mat4& o) const;
  // For positions. A direction would pick up the translation too; subtract the image of (0, 0, 0)
  // to remove it.
  [[nodiscard]] Vec3 MultiplyPoint(Vec3 p) const;
  // Gives the identity when the determinant is exactly 0.
  [[nodiscard]] Mat4 Inverse() const;
};

// Multiply degrees by this before std::sin or std::cos, which take radians: 90 becomes about
// 1.5708.
inline constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

}  // namespace engine
