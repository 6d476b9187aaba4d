// A mix file (`.loopmix`) from the command line, a drop or the mix folder. Reading never throws;
// what it accepts is ordered in time, within the mix and its limits, and reads back the same
// after being written.
#include "fuzz/fuzz_support.h"
#include "game/mix/mix_document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  const MixReadResult read = ReadMixJson(fuzz::Text(data, size));
  fuzz::Check(read.mix.has_value() == read.error.empty(), "a mix or an error");
  if (!read.mix) return 0;
  const MixDocument& mix = *read.mix;
  fuzz::Check(mix.length >= 0 && mix.length <= MixDocument::kMaxLength, "length");
  fuzz::Check(mix.slots >= 1 && mix.slots <= MixDocument::kMaxSlots, "slots");
  int64_t last = 0;
  for (const MixAction& action : mix.actions) {
    fuzz::Check(action.at >= last && action.at <= mix.length, "times in order, within the mix");
    last = action.at;
  }
  const MixReadResult again = ReadMixJson(WriteMixJson(mix));
  fuzz::Check(again.mix && *again.mix == mix, "written and read back the same");
  return 0;
}
