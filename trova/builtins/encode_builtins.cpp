/*
 * Turns script texts into encoded forms and back, with one switch for each direction choosing the
 * conversion by code. EncodeHandler picks the direction from the builtin's id and hands the
 * arguments to EncodeBuiltin, which calls Encode or Decode. Both get the first argument twice, as
 * the value in args and as its wide text, because some conversions need the value itself. Bad
 * input leaves as an exception, ScriptRaise for URL text and ConversionError for arrays.
 */
#include "trova/builtins/encode_builtins.h"

#include <new>
#include <string>

#include "trova/builtins/html_entities.h"
#include "trova/builtins/text_values.h"
#include "trova/common/strconv.h"
#include "trova/common/value_convert.h"
#include "trova/interp/base/script_raise.h"
#include "trova/interp/core/builtin_args_record.h"

namespace trova {
namespace {

// EncodeHandler decodes for this id and encodes for any other.
constexpr int32_t kDecodeId = 99;

// A blank is not among the kept characters; UrlEncodeBytes tests for it separately because it
// becomes a plus sign.
bool UrlKeeps(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '@') return true;
  return std::string_view("!$'()*-._").find(static_cast<char>(c)) != std::string_view::npos;
}

// Gives -1 for a character that is no hexadecimal digit, which UrlDecodeBytes tests before it
// combines two digits.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::wstring HtmlEncode(std::wstring_view text) {
  size_t extra = 0;
  // Counts what each replacement adds beyond the character it replaces, so that the size can be
  // checked before anything is reserved. For a<b that is 3, and the result has 3 + 3 = 6
  // characters.
  for (wchar_t c : text) extra += c == L'&' ? 4 : c == L'<' || c == L'>' ? 3 : c == L'"' ? 5 : 0;
  CheckResultSize(uint64_t(text.size()) + extra);
  std::wstring out;
  out.reserve(text.size() + extra);
  for (wchar_t c : text) {
    switch (c) {
      case L'&': out.append(L"&amp;"); break;
      case L'<': out.append(L"&lt;"); break;
      case L'>': out.append(L"&gt;"); break;
      case L'"': out.append(L"&quot;"); break;
      default: out.push_back(c);
    }
  }
  return out;
}

// A byte array (elements VAR_BYTE, lower bound 0) of the bytes; Empty for none.
Value ByteArray(std::string_view bytes) {
  if (bytes.empty()) return Value();
  Value array = Value::NewArray(VType::Byte, {ArrayDim{0, static_cast<int32_t>(bytes.size())}});
  std::vector<Value>& items = array.mutableArray().items;
  // Going through unsigned char keeps bytes from 128 up positive: 0xE9 is stored as 233, not -23.
  for (size_t i = 0; i < bytes.size(); ++i) items[i] = Value::Integral(VType::Byte, static_cast<unsigned char>(bytes[i]));
  return array;
}

// The bytes a byte array holds (its first dimension); "" for Empty and Null.
std::string ArrayBytes(const Value& value) {
  if (value.isEmpty() || value.isNull()) return {};
  if (!value.isArray()) throw ConversionError("Invalid variant type conversion");
  const std::vector<Value>& items = value.array().items;
  std::string bytes;
  bytes.reserve(items.size());
  for (const Value& item : items) {
    int64_t b = 0;
    if (!TryToInt64(item, b)) throw ConversionError("Invalid variant type conversion");
    // Only the low eight bits count, so an element of 256 gives byte 0 and -1 gives 255.
    bytes.push_back(static_cast<char>(b & 0xFF));
  }
  return bytes;
}

// The UTF-16 form of argument 1: its value as a wide text, or its text.
std::wstring WideFormOf(const TBuiltinArgs& args, std::wstring_view text) {
  std::wstring wide;
  if (args.Var[0].isWideText()) return std::wstring(args.Var[0].wide());
  if (TryToText(args.Var[0], wide)) return wide;
  return std::wstring(text);
}

// The URL and ByteArray forms start from the ANSI bytes of the value, the others from the text or
// its wide form. A code outside the enum matches no case and reaches the last line, which returns
// the text unchanged.
void Encode(const TBuiltinArgs& args, Value& result, TTextCode code, std::wstring_view text) {
  switch (code) {
    case TTextCode::Ansi: result = Value::AnsiBytes(WideToAnsi(text)); return;
    case TTextCode::Url: result = Value::AnsiBytes(UrlEncodeBytes(AnsiFormOf(args, 0))); return;
    case TTextCode::Utf8: result = Value::AnsiBytes(WideToUtf8(text)); return;
    case TTextCode::Html: result = Value::Str(HtmlEncode(text)); return;
    case TTextCode::ByteArray: result = ByteArray(AnsiFormOf(args, 0)); return;
    case TTextCode::ByteArrayW: {
      const std::wstring wide = WideFormOf(args, text);
      // Each UTF-16 unit is viewed as two bytes, low byte first, so the letter A becomes 65, 0.
      // The view borrows from wide, which has to outlive the ByteArray call.
      result = ByteArray(std::string_view(reinterpret_cast<const char*>(wide.data()), wide.size() * 2));
      return;
    }
  }
  result = Value::Str(text);
}

void Decode(const TBuiltinArgs& args, Value& result, TTextCode code, std::wstring_view text) {
  switch (code) {
    case TTextCode::Ansi: result = Value::Str(text); return;
    case TTextCode::Url: result = Value::AnsiBytes(UrlDecodeBytes(AnsiFormOf(args, 0))); return;
    case TTextCode::Utf8: result = Value::Str(Utf8ToWide(AnsiFormOf(args, 0))); return;
    case TTextCode::Html: result = Value::Str(HtmlEntityDecode(text)); return;
    case TTextCode::ByteArray: result = Value::AnsiBytes(ArrayBytes(args.Var[0])); return;
    case TTextCode::ByteArrayW: {
      const std::string bytes = ArrayBytes(args.Var[0]);
      // Two bytes make one character, rounded down: 5 bytes give 2 characters and the last byte is
      // not used.
      std::wstring wide(bytes.size() / 2, L'\0');
      // Joins low byte and high byte in the order Encode writes them, so 65, 0 gives 0x0041. The
      // casts to unsigned char stop a byte such as 0xE9 from spreading its sign over the high
      // half.
      for (size_t i = 0; i < wide.size(); ++i)
        wide[i] = static_cast<wchar_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                       static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
      result = Value::Str(std::move(wide));
      return;
    }
  }
  result = Value::Str(text);
}

}  // namespace

std::string UrlEncodeBytes(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  size_t size = 0;
  // A kept character or a blank takes one byte, any other three: "a b/" needs 1 + 1 + 1 + 3 = 6
  // and becomes a+b%2f.
  for (char c : bytes) size += UrlKeeps(static_cast<unsigned char>(c)) || c == ' ' ? 1 : 3;
  CheckResultSize(size);
  std::string out;
  out.reserve(size);
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (UrlKeeps(b)) {
      out.push_back(c);
    } else if (c == ' ') {
      out.push_back('+');
    } else {
      out.push_back('%');
      out.push_back(kHex[b >> 4]);
      out.push_back(kHex[b & 15]);
    }
  }
  return out;
}

std::string UrlDecodeBytes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out.push_back(' ');
    } else if (c != '%') {
      out.push_back(c);
    } else if (i + 1 < text.size() && text[i + 1] == '%') {
      // Tested before the hexadecimal digits, so %%41 yields the three characters %41 and not a
      // percent sign followed by a decoded byte.
      out.push_back('%');
      ++i;
    } else if (i + 2 >= text.size()) {
      // Positions in the messages count from 1: in a%4 the percent sign at index 1 is reported as
      // position 2.
      throw ScriptRaise(L"Error decoding URL style (%XX) encoded string at position " + std::to_wstring(i + 1));
    } else {
      const int high = HexDigit(text[i + 1]), low = HexDigit(text[i + 2]);
      if (high < 0 || low < 0)
        throw ScriptRaise(L"Invalid URL encoded character (" + AnsiToWide(text.substr(i, 3)) + L") at position " +
                          std::to_wstring(i + 1));
      // Both digits are known to be 0 to 15 here; %2F gives 2 * 16 + 15 = 47.
      out.push_back(static_cast<char>(high << 4 | low));
      i += 2;
    }
  }
  return out;
}

void EncodeBuiltin(bool encode, const TBuiltinArgs& args, Value& result, int32_t code, std::wstring_view text) {
  if (encode) Encode(args, result, static_cast<TTextCode>(code), text);
  else Decode(args, result, static_cast<TTextCode>(code), text);
}

void EncodeHandler(TUScript&, const TBuiltinArgs& args, Value& result, THensuFmt&) {
  // Only a failed allocation is translated here; the exceptions for bad input pass on to the
  // caller.
  try {
    EncodeBuiltin(args.Id != kDecodeId, args, result, args.Int32(1), args.View(0));
  } catch (const std::bad_alloc&) {
    throw ScriptRaise(L"Out of memory");
  }
}

}  // namespace trova
