// The storage settings file in the data directory. Loading never throws and always answers a
// usable passphrase.
#include <cstdlib>

#include "base/storage/storage_settings.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  static const bool noEnvironment = [] {
    ::unsetenv(StorageSettings::kEnvironmentVariable);
    return true;
  }();
  (void)noEnvironment;
  fuzz::Scratch::Write(StorageSettings::kFileName, fuzz::Text(data, size));
  const StorageSettings settings = StorageSettings::Load(fuzz::Scratch::Dir());
  fuzz::Check(!settings.stringEnCode.empty(), "the passphrase is never empty");
  fuzz::Check(!settings.source.empty(), "the passphrase's source is named");
  return 0;
}
