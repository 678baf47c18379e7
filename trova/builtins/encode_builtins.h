// ENCODE and DECODE: texts as ANSI bytes, URL form, UTF-8, HTML character references and
// byte arrays, and back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "trova/common/value.h"

namespace trova {

class TUScript;
struct THensuFmt;
struct TBuiltinArgs;

// The encoding codes (script constants CODE_ANSI .. CODE_BYTEARRAYW).
enum class TTextCode : int32_t { Ansi = 1, Url = 2, Utf8 = 3, Html = 4, ByteArray = 5, ByteArrayW = 6 };

// ENCODE (encode) or DECODE of the argument values with the code; text is argument 1's
// text. Malformed URL text raises its message (reported as a "KansuCall:" error).
void EncodeBuiltin(bool encode, const TBuiltinArgs& args, Value& result, int32_t code, std::wstring_view text);

// URL form of bytes: letters, digits, "@" and ! $ ' ( ) * - . _ stay, a blank becomes
// "+", every other byte "%" and two lowercase hexadecimal digits.
std::string UrlEncodeBytes(std::string_view bytes);
// Back: "+" a blank, "%%" a "%", "%" and two hexadecimal digits that byte. Raises the
// message of a "%" without two characters after it or with no hexadecimal number there.
std::string UrlDecodeBytes(std::string_view text);

void EncodeHandler(TUScript& s, const TBuiltinArgs& args, Value& result, THensuFmt& scope);

}  // namespace trova
