/*
 * Turns a declared type's text into a number in two steps: the text is first brought to one
 * spelling, then compared whole with a fixed table of names. A leading VAR is cut off before the
 * lookup and comes back as 256 added to the code.
 */
#include "trova/interp/dll_type_code.h"

#include <string>

namespace trova {

namespace {

std::wstring Normalise(std::wstring_view text) {
  std::wstring s;
  s.reserve(text.size());
  for (wchar_t c : text) s.push_back(c >= L'a' && c <= L'z' ? wchar_t(c - 32) : c);
  // Erased before the trimming, so that the blank left by "INT []" goes too.
  for (size_t p; (p = s.find(L"[]")) != std::wstring::npos;) s.erase(p, 2);
  size_t b = 0, e = s.size();
  while (b < e && s[b] <= L' ') ++b;
  while (e > b && s[e - 1] <= L' ') --e;
  return s.substr(b, e - b);
}

int BaseCode(const std::wstring& t) {
  struct Entry { const wchar_t* name; int code; };
  static const Entry kTypes[] = {
      {L"INT", 1},     {L"BOOL", 1},      {L"LONG", 1},      {L"FLOAT", 2},     {L"DOUBLE", 3},
      {L"STRING", 4},  {L"PCHAR", 5},     {L"PBYTE", 5},     {L"WORD", 6},      {L"DWORD", 7},
      {L"UINT", 7},    {L"HWND", 7},      {L"HMENU", 7},     {L"BYTE", 8},      {L"BOOLEAN", 8},
      {L"CHAR", 9},    {L"WCHAR", 10},    {L"LONGLONG", 11}, {L"EXTENDED", 12}, {L"WSTRING", 13},
      {L"PWCHAR", 14}, {L"VOID", 16},     {L"VARIANT", 17},  {L"SAFEARRAY", 18}, {L"{", 20},
      {L"}", 21},
  };
  for (const auto& e : kTypes)
    if (t == e.name) return e.code;
  return 0;
}

}  // namespace

int32_t DllTypeCode(const std::wstring& typeText) {
  std::wstring t = Normalise(typeText);
  if (t.compare(0, 4, L"VAR ") == 0) {
    size_t b = 4;
    while (b < t.size() && t[b] <= L' ') ++b;
    const int code = BaseCode(t.substr(b));
    // These codes have no VAR form: "VAR CHAR" gives 0 like an unknown name, while "var int" gives
    // 1 + 256 = 257.
    if (code == 0 || code == 9 || code == 10 || code == 16) return 0;
    return code + 256;
  }
  return BaseCode(t);
}

}  // namespace trova
