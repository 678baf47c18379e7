/*
 * Checks the block functions against a known vector in both directions, then the text functions in
 * a round trip. The same output string is reused between calls, so each check also shows whether
 * the call replaced or kept the earlier content.
 */
#include "trova/common/xtea.h"

#include <gtest/gtest.h>

namespace trova {
namespace {

TEST(Xtea, KnownVectorAndTexts) {
  // The published XTEA test vector (key 000102..0F, plaintext "ABCDEFGH" as big-endian words).
  const uint32_t key[4] = {0x00010203, 0x04050607, 0x08090A0B, 0x0C0D0E0F};
  uint32_t v[2] = {0x41424344, 0x45464748};
  XteaEncipherBlock(v, key);
  EXPECT_EQ(v[0], 0x497DF3D0u);
  EXPECT_EQ(v[1], 0x72612CB5u);
  XteaDecipherBlock(v, key);
  EXPECT_EQ(v[0], 0x41424344u);
  EXPECT_EQ(v[1], 0x45464748u);

  const std::string secret = XteaEncipherText("About box text   \t", "short key");
  // The text has 18 bytes, which fill three blocks.
  EXPECT_EQ(secret.size(), 24u);
  EXPECT_EQ(secret.find("About"), std::string::npos);
  std::wstring plain = L"untouched";
  XteaDecipherText(secret, "short key", true, plain);
  EXPECT_EQ(plain, L"About box text");
  XteaDecipherText(secret, "short key", false, plain);
  EXPECT_EQ(plain, L"About box text   \t");
  plain = L"untouched";
  XteaDecipherText(secret, "", true, plain);
  EXPECT_EQ(plain, L"untouched") << "an empty key leaves the result alone";
  // A wrong key is not reported: the result is simply replaced by other text.
  XteaDecipherText(secret, "other key", true, plain);
  EXPECT_NE(plain, L"About box text");
}

}  // namespace
}  // namespace trova
