/*
 * Enciphers and deciphers short texts with XTEA. A text function turns the key into four words,
 * then Blocks runs each 8-byte block through the matching block function, independently of its
 * neighbours. All arithmetic is on uint32_t and relies on wrapping modulo 2^32. Bytes are
 * assembled explicitly as little-endian, so the result does not depend on the machine's byte
 * order.
 */
#include "trova/common/xtea.h"

#include <cstring>

#include "trova/common/strconv.h"

namespace trova {

namespace {

constexpr uint32_t kDelta = 0x9E3779B9u;
constexpr int kRounds = 32;

// Key bytes past the sixteenth are ignored. "short key" gives 0x726F6873, 0x656B2074, 0x79 and 0.
void KeyWords(std::string_view key, uint32_t k[4]) noexcept {
  unsigned char bytes[16] = {};
  std::memcpy(bytes, key.data(), key.size() < 16 ? key.size() : 16);
  for (int i = 0; i < 4; ++i)
    k[i] = uint32_t(bytes[4 * i]) | uint32_t(bytes[4 * i + 1]) << 8 | uint32_t(bytes[4 * i + 2]) << 16 |
           uint32_t(bytes[4 * i + 3]) << 24;
}

template <bool Encipher>
std::string Blocks(std::string_view in, const uint32_t k[4]) {
  // Rounds up to whole blocks: 18 bytes become 24, 16 stay 16 and 0 stays 0.
  std::string out((in.size() + 7) / 8 * 8, '\0');
  std::memcpy(out.data(), in.data(), in.size());
  for (size_t off = 0; off < out.size(); off += 8) {
    auto* p = reinterpret_cast<unsigned char*>(out.data() + off);
    uint32_t v[2];
    for (int w = 0; w < 2; ++w)
      v[w] = uint32_t(p[4 * w]) | uint32_t(p[4 * w + 1]) << 8 | uint32_t(p[4 * w + 2]) << 16 |
             uint32_t(p[4 * w + 3]) << 24;
    if (Encipher) XteaEncipherBlock(v, k); else XteaDecipherBlock(v, k);
    for (int w = 0; w < 2; ++w)
      for (int b = 0; b < 4; ++b) p[4 * w + b] = static_cast<unsigned char>(v[w] >> (8 * b));
  }
  return out;
}

}  // namespace

void XteaEncipherBlock(uint32_t v[2], const uint32_t key[4]) noexcept {
  uint32_t v0 = v[0], v1 = v[1], sum = 0;
  for (int i = 0; i < kRounds; ++i) {
    // The key word is picked from sum before the addition here and after it for v1: the first
    // round uses key[0], then key[3].
    v0 += (((v1 << 4) ^ (v1 >> 5)) + v1) ^ (sum + key[sum & 3]);
    sum += kDelta;
    v1 += (((v0 << 4) ^ (v0 >> 5)) + v0) ^ (sum + key[(sum >> 11) & 3]);
  }
  v[0] = v0;
  v[1] = v1;
}

void XteaDecipherBlock(uint32_t v[2], const uint32_t key[4]) noexcept {
  // Starts at the sum that enciphering ends with, 0xC6EF3720 after wrapping, and undoes the steps
  // in reverse order, v1 before v0.
  uint32_t v0 = v[0], v1 = v[1], sum = kDelta * uint32_t(kRounds);
  for (int i = 0; i < kRounds; ++i) {
    v1 -= (((v0 << 4) ^ (v0 >> 5)) + v0) ^ (sum + key[(sum >> 11) & 3]);
    sum -= kDelta;
    v0 -= (((v1 << 4) ^ (v1 >> 5)) + v1) ^ (sum + key[sum & 3]);
  }
  v[0] = v0;
  v[1] = v1;
}

void XteaDecipherText(std::string_view enciphered, std::string_view key, bool trimRight,
                      std::wstring& result) {
  if (key.empty()) return;
  uint32_t k[4];
  KeyWords(key, k);
  std::string plain = Blocks<false>(enciphered, k);
  // The zero fill of the last block is no text.
  const size_t nul = plain.find('\0');
  // A text that fills its last block has no null and is kept whole; a null inside a text would cut
  // it there.
  if (nul != std::string::npos) plain.resize(nul);
  result = AnsiToWide(plain);
  if (trimRight) {
    size_t n = result.size();
    while (n > 0 && result[n - 1] <= L' ') --n;
    result.resize(n);
  }
}

std::string XteaEncipherText(std::string_view plain, std::string_view key) {
  uint32_t k[4];
  KeyWords(key, k);
  return Blocks<true>(plain, k);
}

}  // namespace trova
