// A generated figure look, skeleton.json, as the stage reads it: any content gives a skeleton
// that starts in "idle", or none with an error naming the file. Bones may name the picture
// "part.png" next to the file, a valid 2x2 PNG.
#include <array>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "game/content/figure_skeleton.h"

namespace {

constexpr std::array<unsigned char, 71> kPartPng = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72,
    0xb6, 0x0d, 0x24, 0x00, 0x00, 0x00, 0x0e, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8,
    0x0f, 0x05, 0x0c, 0x30, 0x06, 0x00, 0x8f, 0x82, 0x0f, 0xf1, 0x3c, 0xa5, 0x56, 0x51, 0x00,
    0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  static const bool partWritten = [] {
    fuzz::Scratch::Write("part.png",
                         {reinterpret_cast<const char*>(kPartPng.data()), kPartPng.size()});
    return true;
  }();
  (void)partWritten;
  const std::string file = fuzz::Scratch::Write("skeleton.json", fuzz::Text(data, size)).string();
  std::string error;
  const auto skeleton = FigureSkeleton::Load(file, &error);
  if (!skeleton) {
    fuzz::Check(error.find(file) != std::string::npos, "a refused look names its file");
    return 0;
  }
  fuzz::Check(skeleton->FindAnimation("idle") != nullptr, "every look has an idle animation");
  for (std::size_t i = 0; i < skeleton->bones.size(); ++i) {
    const int parent = skeleton->bones[i].parent;
    fuzz::Check(parent >= -1 && parent < static_cast<int>(i), "a bone's parent comes before it");
  }
  return 0;
}
