/*
 * Builds, combines, applies and inverts the 4x4 matrices that move, turn and scale points. The
 * builders start from a default matrix, which is the identity, and overwrite just the entries they
 * need. TRS chains them through operator*, where the right-hand matrix acts on a point first.
 * MultiplyPoint carries a point through the result, and Inverse gives the matrix that carries it
 * back.
 */
#include "engine/core/math.h"

namespace engine {

Mat4 Mat4::Translation(Vec3 t) {
  Mat4 r;
  r.m[3][0] = t.x;
  r.m[3][1] = t.y;
  r.m[3][2] = t.z;
  return r;
}

Mat4 Mat4::ScaleMatrix(Vec3 s) {
  Mat4 r;
  r.m[0][0] = s.x;
  r.m[1][1] = s.y;
  r.m[2][2] = s.z;
  return r;
}

Mat4 Mat4::RotationEuler(Vec3 degrees) {
  auto axis = [](int a, float deg) {
    Mat4 r;
    const float c = std::cos(deg * kDegToRad);
    const float s = std::sin(deg * kDegToRad);
    // The two axes that turn, taken in cyclic order after `a` so that the three rotations share
    // one sense: for a = 1 they are z and x, and a positive angle turns z towards x.
    const int i = (a + 1) % 3;
    const int j = (a + 2) % 3;
    r.m[i][i] = c;
    r.m[i][j] = s;
    r.m[j][i] = -s;
    r.m[j][j] = c;
    return r;
  };
  return axis(1, degrees.y) * axis(0, degrees.x) * axis(2, degrees.z);
}

Mat4 Mat4::TRS(Vec3 t, Vec3 eulerDegrees, Vec3 s) {
  // Scale acts first and translation last, so the offset is neither scaled nor turned. With t (10,
  // 0, 0), 90 degrees about z and scale 2, (1, 0, 0) becomes (2, 0, 0), then (0, 2, 0), then (10,
  // 2, 0), up to rounding.
  return Translation(t) * RotationEuler(eulerDegrees) * ScaleMatrix(s);
}

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float sum = 0;
      // Column c of the product is this matrix applied to column c of `o`.
      for (int k = 0; k < 4; ++k) sum += m[k][row] * o.m[c][k];
      r.m[c][row] = sum;
    }
  return r;
}

Vec3 Mat4::MultiplyPoint(Vec3 p) const {
  // The point counts as having w = 1, which is why column 3, the translation, is added whole. The
  // bottom row is not read and there is no divide by w, so a projective matrix would not work
  // here.
  return {m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0],
          m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1],
          m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2]};
}

Mat4 Mat4::Inverse() const {
  // General 4x4 inverse by cofactors (transforms here are affine but scale may be non-uniform).
  std::array<float, 16> a{};
  // Flattened column by column: a[12] to a[14] hold the translation. The result is unpacked with
  // the same indexing.
  for (int i = 0; i < 16; ++i) a[i] = m[i / 4][i % 4];
  std::array<float, 16> inv{};
  // Until the final scaling, `inv` holds the adjugate, the transposed cofactors, not yet the
  // inverse.
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
           a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
            a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
           a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // Expands along a[0] to a[3], reusing cofactors already computed. For scale (2, 4, 1), inv[0] is
  // 4 and det is 2 * 4 = 8, so the final x entry is 4 / 8 = 0.5.
  float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  Mat4 r;
  // A matrix that flattens space, such as one with a zero scale, has no inverse; the caller gets
  // the identity, with no other sign of failure.
  if (det == 0) return r;
  det = 1.0f / det;
  for (int i = 0; i < 16; ++i) r.m[i / 4][i % 4] = inv[i] * det;
  return r;
}

}  // namespace engine
