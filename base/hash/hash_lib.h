// HashLib: MD5 naming of the save files and the save-file cipher (two-key Triple DES, ECB,
// PKCS#7, keyed by the MD5 of the passphrase `_stringEnCode`), plus Base64. Static; OpenSSL
// stays behind the .cpp. Every call builds its own OpenSSL context, so calls are safe from
// any thread; only SetStringEnCode must happen before other threads use the key.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

// A decoding or cipher step failed: bad Base64, wrong key or padding, a failing OpenSSL call.
class HashLibError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class HashLib {
 public:
  // The built-in passphrase. Existing save files and their names depend on it, so it is the
  // default of the storage settings and must never change.
  static constexpr std::string_view kDefaultStringEnCode = "Lp4s-Mix!Loop#St4ge~2o19K";

  // The passphrase in use (the default until the storage settings replace it). Never log it.
  [[nodiscard]] static const std::string& _stringEnCode();
  // Throws std::invalid_argument for an empty passphrase.
  static void SetStringEnCode(std::string passphrase);

  using Md5Digest = std::array<std::uint8_t, 16>;
  [[nodiscard]] static Md5Digest Md5(std::string_view bytes);
  // Each byte as an unsigned decimal number, no padding, no separators: {10, 255, 0} ->
  // "102550". This is the file-name format, so 16 bytes give 16 to 48 digits.
  [[nodiscard]] static std::string DigestToDecimal(std::span<const std::uint8_t> digest);

  [[nodiscard]] static std::string Base64Encode(std::string_view text);
  // Throws HashLibError on text that is not standard Base64.
  [[nodiscard]] static std::string Base64Decode(std::string_view text);

  [[nodiscard]] static std::string GetHashString(std::string_view text);
  [[nodiscard]] static std::string GetHashStringAndDeviceID(std::string_view text);

  // Triple DES (key = MD5 of the passphrase), then Base64.
  [[nodiscard]] static std::string EncryptAndDeviceID(std::string_view text);
  // The inverse; throws HashLibError when the Base64, the block length or the padding is bad.
  [[nodiscard]] static std::string DecryptAndDeviceID(std::string_view cipher);

  // GetHashString(input) equals `hash`, ignoring ASCII case.
  [[nodiscard]] static bool VerifyMd5Hash(std::string_view input, std::string_view hash);
};
