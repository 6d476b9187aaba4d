// The preferences file: any content gives a usable store (a corrupt one starts empty), and what
// the store saves reads back the same.
#include "engine/platform/preferences.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  const std::filesystem::path file = fuzz::Scratch::Write("prefs.json", fuzz::Text(data, size));
  std::error_code ec;
  std::filesystem::remove(file.string() + ".corrupt", ec);

  static constexpr std::string_view kKeys[] = {"a", "b", "k", "tv_af_install_organic", ""};
  engine::Preferences prefs(file);
  prefs.SetString("fuzz", "written");
  fuzz::Check(prefs.Save(), "a loaded store saves");
  const engine::Preferences reread(file);
  fuzz::Check(reread.GetString("fuzz") == "written", "a saved key reads back");
  for (std::string_view key : kKeys) {
    fuzz::Check(prefs.HasKey(key) == reread.HasKey(key), "saved keys read back");
    fuzz::Check(prefs.GetInt(key, 7) == reread.GetInt(key, 7), "saved ints read back");
    fuzz::Check(prefs.GetString(key, "x") == reread.GetString(key, "x"), "saved strings read back");
  }
  return 0;
}
