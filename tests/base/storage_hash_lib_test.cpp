/*
 * Pins the text HashLib produces: MD5 digests as decimal digits, save file names, Base64 and the
 * Triple DES cipher. Known answers guard the stored formats; round trips and malformed input cover
 * the rest. File names and cipher depend on one passphrase held as static state in HashLib, so a
 * test that sets another must put kDefaultStringEnCode back before it ends, or pinned values
 * checked later in the run fail.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "base/hash/hash_lib.h"

namespace {

// The parameter is unsigned char because std::isdigit is undefined for negative values, which a
// plain char can hold. An empty string also gives true, so the caller checks the length as well.
bool AllDigits(const std::string& text) {
  return std::ranges::all_of(text, [](unsigned char c) { return std::isdigit(c) != 0; });
}

// Groups are joined without padding or separator: 10, 255 and 0 become "10", "255" and "0". The
// text can't be split back into bytes, so it suits comparison, not recovery of the digest.
TEST(HashLib, DigestBytesRenderAsUnpaddedDecimalGroups) {
  const std::uint8_t bytes[] = {10, 255, 0};
  EXPECT_EQ(HashLib::DigestToDecimal(bytes), "102550");
}

struct Md5Case {
  const char* text;
  const char* decimal;  // the digest's bytes as decimal numbers, from the published MD5 hex
};

class HashLibMd5 : public ::testing::TestWithParam<Md5Case> {};

TEST_P(HashLibMd5, GetHashStringRendersTheMd5Digest) {
  EXPECT_EQ(HashLib::GetHashString(GetParam().text), GetParam().decimal);
  EXPECT_TRUE(HashLib::VerifyMd5Hash(GetParam().text, GetParam().decimal));
}

// In the first case d4 is 212, 1d is 29, 8c is 140 and d9 is 217, so the text starts 21229140217;
// a 00 byte still adds one 0.
INSTANTIATE_TEST_SUITE_P(KnownDigests, HashLibMd5,
                         ::testing::Values(
                             // d41d8cd98f00b204e9800998ecf8427e
                             Md5Case{"", "2122914021714301784233128915223624866126"},
                             // 900150983cd24fb0d6963f7d28e17f72
                             Md5Case{"abc", "14418015260210791762141506312540225127114"}));

TEST(HashLib, VerifyMd5HashRejectsAnotherHash) {
  EXPECT_FALSE(HashLib::VerifyMd5Hash("abc", "2122914021714301784233128915223624866126"));
  // The right digest of "abc" without its last digit: matching a prefix is not enough.
  EXPECT_FALSE(HashLib::VerifyMd5Hash("abc", "1441801526021079176214150631254022512711"));
}

TEST(HashLib, BuiltInPassphraseIsTwentyFivePrintableAsciiCharacters) {
  EXPECT_EQ(HashLib::kDefaultStringEnCode.size(), 25u);
  for (char c : HashLib::kDefaultStringEnCode) {
    EXPECT_TRUE(c >= 0x20 && c < 0x7f) << int(c);
  }
  EXPECT_EQ(HashLib::_stringEnCode(), HashLib::kDefaultStringEnCode);
}

TEST(HashLib, SaveFileNamesArePinnedForTheBuiltInPassphrase) {
  // Existing installations find their files by these names: they must never change.
  EXPECT_EQ(HashLib::GetHashStringAndDeviceID("player.data"),
            "70551931341221602377122531352039519364192");
  const std::string sound = HashLib::GetHashStringAndDeviceID("sound.data");
  // Sixteen digest bytes give one to three digits each, so the length lies between 16 and 48.
  EXPECT_GE(sound.size(), 16u);
  EXPECT_LE(sound.size(), 48u);
  EXPECT_TRUE(AllDigits(sound));
  // The passphrase goes straight in front of the file name, with no separator, before hashing.
  EXPECT_EQ(sound,
            HashLib::GetHashString(std::string(HashLib::kDefaultStringEnCode) + "sound.data"));
}

TEST(HashLib, AnotherPassphraseGivesOtherNamesAndAnEmptyOneIsRefused) {
  const std::string before = HashLib::GetHashStringAndDeviceID("player.data");
  HashLib::SetStringEnCode("another passphrase");
  EXPECT_NE(HashLib::GetHashStringAndDeviceID("player.data"), before);
  // A refused call must leave the earlier passphrase in force.
  EXPECT_THROW(HashLib::SetStringEnCode(""), std::invalid_argument);
  EXPECT_EQ(HashLib::_stringEnCode(), "another passphrase");
  HashLib::SetStringEnCode(std::string(HashLib::kDefaultStringEnCode));
}

struct Base64Case {
  const char* text;
  const char* base64;
};

class HashLibBase64 : public ::testing::TestWithParam<Base64Case> {};

TEST_P(HashLibBase64, EncodesAndDecodesTheRfc4648Vectors) {
  EXPECT_EQ(HashLib::Base64Encode(GetParam().text), GetParam().base64);
  EXPECT_EQ(HashLib::Base64Decode(GetParam().base64), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Rfc4648, HashLibBase64,
                         ::testing::Values(Base64Case{"", ""}, Base64Case{"f", "Zg=="},
                                           Base64Case{"fo", "Zm8="}, Base64Case{"foo", "Zm9v"},
                                           Base64Case{"foob", "Zm9vYg=="},
                                           Base64Case{"fooba", "Zm9vYmE="},
                                           Base64Case{"foobar", "Zm9vYmFy"}));

TEST(HashLib, Base64OfLongTextHasNoLineBreaks) {
  // 300 bytes are 100 groups of three, each giving four characters: 400, with no padding.
  const std::string encoded = HashLib::Base64Encode(std::string(300, 'x'));
  EXPECT_EQ(encoded.size(), 400u);
  EXPECT_EQ(encoded.find('\n'), std::string::npos);
  EXPECT_EQ(HashLib::Base64Decode(encoded), std::string(300, 'x'));
}

class HashLibBadBase64 : public ::testing::TestWithParam<const char*> {};

TEST_P(HashLibBadBase64, IsRefused) {
  EXPECT_THROW((void)HashLib::Base64Decode(GetParam()), HashLibError);
}

// "Zg==Zm9v" has a valid length but goes on after its padding; "*m9v" has four characters, one of
// them outside the alphabet.
INSTANTIATE_TEST_SUITE_P(Malformed, HashLibBadBase64,
                         ::testing::Values("Zm9", "Zm9v!", "Z", "Zg=", "Zm9vYmF", "Zg==Zm9v",
                                           "*m9v"));

TEST(HashLib, CipherMatchesTwoKeyTripleDesEcbUnderTheMd5OfThePassphrase) {
  // Produced independently: printf hello | openssl enc -des-ede -nosalt -K <MD5 of the
  // passphrase> | base64
  EXPECT_EQ(HashLib::EncryptAndDeviceID("hello"), "WsOzBwcyCzc=");
  EXPECT_EQ(HashLib::DecryptAndDeviceID("WsOzBwcyCzc="), "hello");
}

// Padding is added even to a full block: 0 to 7 characters give 8 bytes, 8 to 15 give 16, and 16
// or 17 give 24.
TEST(HashLib, CipherRoundTripsEveryPaddingLength) {
  for (std::size_t length = 0; length <= 17; ++length) {
    const std::string text(length, 'a' + static_cast<char>(length));
    const std::string cipher = HashLib::EncryptAndDeviceID(text);
    EXPECT_EQ(HashLib::Base64Decode(cipher).size(), (length / 8 + 1) * 8) << length;
    EXPECT_EQ(HashLib::DecryptAndDeviceID(cipher), text) << length;
  }
}

TEST(HashLib, DecryptRefusesTruncatedBlocksAndForeignKeys) {
  const std::string cipher = HashLib::EncryptAndDeviceID("some record text");
  const std::string raw = HashLib::Base64Decode(cipher);
  // The 16-character text encrypts to 24 bytes; its first 15 are not a whole number of 8-byte
  // blocks.
  EXPECT_THROW((void)HashLib::DecryptAndDeviceID(HashLib::Base64Encode(raw.substr(0, 15))),
               HashLibError);
  HashLib::SetStringEnCode("a different key of 25 chr");
  // Under another key the padding almost never checks out; when it does the text differs.
  bool recovered = false;
  try {
    recovered = HashLib::DecryptAndDeviceID(cipher) == "some record text";
  } catch (const HashLibError&) {
  }
  EXPECT_FALSE(recovered);
  HashLib::SetStringEnCode(std::string(HashLib::kDefaultStringEnCode));
}

}  // namespace
