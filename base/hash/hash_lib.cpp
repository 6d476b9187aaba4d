/*
 * Turns text into MD5 digests written as decimal digits, and into Triple DES ciphertext carried as
 * Base64, with OpenSSL doing the work. One process-wide passphrase feeds both the cipher key and
 * the keyed hash, so it has to be set before text is encrypted, decrypted or hashed with it.
 * Encryption runs the cipher first and Base64 second; decryption undoes them in reverse. OpenSSL
 * failures surface as HashLibError, and the error queue is emptied on the way out.
 */
#include "base/hash/hash_lib.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <array>

#include <algorithm>
#include <memory>

namespace {

// Built on first use, so it is ready even when another static initialiser calls in. Replacing it
// changes the key of every later call.
std::string& Passphrase() {
  static std::string passphrase(HashLib::kDefaultStringEnCode);
  return passphrase;
}

// Reports the earliest queued error and drops the rest, so a later failure cannot pick up a stale
// reason.
std::string OpenSslReason(std::string_view what) {
  std::string message(what);
  if (unsigned long code = ERR_get_error(); code != 0) {
    std::array<char, 256> buffer{};
    ERR_error_string_n(code, buffer.data(), buffer.size());
    message += " (";
    message += buffer.data();
    message += ")";
  }
  ERR_clear_error();
  return message;
}

const unsigned char* Bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

struct CipherCtxFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
struct EncodeCtxFree {
  void operator()(EVP_ENCODE_CTX* ctx) const { EVP_ENCODE_CTX_free(ctx); }
};

// Runs the whole text through Triple DES in one direction.
std::string Crypt(std::string_view input, bool encrypt) {
  // The 16 digest bytes are exactly the key length of two-key Triple DES. ECB takes no IV, hence
  // the nullptr below.
  const HashLib::Md5Digest key = HashLib::Md5(HashLib::_stringEnCode());
  std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
  if (!ctx) throw HashLibError(OpenSslReason("cannot create a cipher context"));
  if (EVP_CipherInit_ex(ctx.get(), EVP_des_ede_ecb(), nullptr, key.data(), nullptr,
                        encrypt ? 1 : 0) != 1) {
    throw HashLibError(OpenSslReason("cannot set up Triple DES"));
  }
  // Padding adds 1 to 8 bytes: 5 bytes encrypt to 8, and 8 encrypt to 16. The spare 16 cover that,
  // and the final resize trims the rest.
  std::string out(input.size() + 16, '\0');
  int written = 0;
  int finalWritten = 0;
  auto* outBytes = reinterpret_cast<unsigned char*>(out.data());
  if (EVP_CipherUpdate(ctx.get(), outBytes, &written, Bytes(input),
                       static_cast<int>(input.size())) != 1) {
    throw HashLibError(OpenSslReason(encrypt ? "encryption failed" : "decryption failed"));
  }
  // Writes the padded last block when encrypting; when decrypting, checks and strips the padding,
  // so empty ciphertext fails here.
  if (EVP_CipherFinal_ex(ctx.get(), outBytes + written, &finalWritten) != 1) {
    throw HashLibError(OpenSslReason(encrypt ? "encryption failed"
                                             : "decryption failed: bad block length or padding"));
  }
  out.resize(static_cast<std::size_t>(written) + static_cast<std::size_t>(finalWritten));
  return out;
}

}  // namespace

const std::string& HashLib::_stringEnCode() {
  return Passphrase();
}

void HashLib::SetStringEnCode(std::string passphrase) {
  // Checked before the assignment, so a refused call leaves the previous passphrase in force.
  if (passphrase.empty()) throw std::invalid_argument("the save-file passphrase is empty");
  Passphrase() = std::move(passphrase);
}

HashLib::Md5Digest HashLib::Md5(std::string_view bytes) {
  Md5Digest digest{};
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_md5(), nullptr) != 1 ||
      length != digest.size()) {
    throw HashLibError(OpenSslReason("MD5 failed"));
  }
  return digest;
}

// Bytes are joined without separators or leading zeros: 10, 0, 255 gives "100255". An MD5 digest
// therefore takes 16 to 48 characters.
std::string HashLib::DigestToDecimal(std::span<const std::uint8_t> digest) {
  std::string text;
  text.reserve(digest.size() * 3);
  for (std::uint8_t byte : digest) text += std::to_string(static_cast<unsigned>(byte));
  return text;
}

std::string HashLib::Base64Encode(std::string_view text) {
  // 4 output characters per 3 input bytes, plus the terminator EVP_EncodeBlock writes.
  std::string out((text.size() + 2) / 3 * 4 + 1, '\0');
  const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), Bytes(text),
                                      static_cast<int>(text.size()));
  out.resize(static_cast<std::size_t>(written));
  return out;
}

std::string HashLib::Base64Decode(std::string_view text) {
  // The streaming decoder (unlike EVP_DecodeBlock) honours '=' padding and rejects a
  // trailing partial group.
  std::unique_ptr<EVP_ENCODE_CTX, EncodeCtxFree> ctx(EVP_ENCODE_CTX_new());
  if (!ctx) throw HashLibError(OpenSslReason("cannot create a Base64 context"));
  EVP_DecodeInit(ctx.get());
  std::string out(text.size() / 4 * 3 + 3, '\0');
  auto* outBytes = reinterpret_cast<unsigned char*>(out.data());
  int written = 0;
  int finalWritten = 0;
  // The update answers 0 once it has seen the end of the data, which is success; only a negative
  // result is an error.
  if (EVP_DecodeUpdate(ctx.get(), outBytes, &written, Bytes(text), static_cast<int>(text.size())) <
          0 ||
      EVP_DecodeFinal(ctx.get(), outBytes + written, &finalWritten) != 1) {
    ERR_clear_error();
    throw HashLibError("invalid Base64 text");
  }
  out.resize(static_cast<std::size_t>(written) + static_cast<std::size_t>(finalWritten));
  return out;
}

std::string HashLib::GetHashString(std::string_view text) {
  return DigestToDecimal(Md5(text));
}

// The passphrase goes in front of the text; swapping the order would change every hash.
std::string HashLib::GetHashStringAndDeviceID(std::string_view text) {
  std::string keyed = _stringEnCode();
  keyed += text;
  return GetHashString(keyed);
}

std::string HashLib::EncryptAndDeviceID(std::string_view text) {
  return Base64Encode(Crypt(text, true));
}

std::string HashLib::DecryptAndDeviceID(std::string_view cipher) {
  return Crypt(Base64Decode(cipher), false);
}

// Expects the decimal form GetHashString produces, not hex; a different length answers false.
bool HashLib::VerifyMd5Hash(std::string_view input, std::string_view hash) {
  const std::string actual = GetHashString(input);
  return std::ranges::equal(actual, hash, [](char a, char b) {
    auto lower = [](char c) {
      return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    };
    return lower(a) == lower(b);
  });
}
