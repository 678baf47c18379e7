// The block cipher behind the few texts the program keeps enciphered in itself:
// 64-bit blocks, 128-bit key, 32 rounds, the usual round constant 0x9E3779B9.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace trova {

void XteaDecipherBlock(uint32_t v[2], const uint32_t key[4]) noexcept;
void XteaEncipherBlock(uint32_t v[2], const uint32_t key[4]) noexcept;

// The key is the first 16 bytes of `key` (zero-filled when shorter; words little-endian).
// The bytes are deciphered in 8-byte blocks (the last zero-filled) and read in the ANSI
// code page; trimRight removes trailing blanks and control characters. An empty key
// leaves `result` untouched.
void XteaDecipherText(std::string_view enciphered, std::string_view key, bool trimRight,
                      std::wstring& result);
// The counterpart that produces such bytes (zero-filled to whole blocks).
std::string XteaEncipherText(std::string_view plain, std::string_view key);

}  // namespace trova
