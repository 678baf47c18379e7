#include "trova/interp/core/services.h"

#include "trova/common/strconv.h"
#include "trova/interp/base/text_scan.h"

namespace trova {

int32_t DllTypeCode(const std::wstring& typeText) {
  std::wstring t = AsciiUpperCase(typeText);
  for (size_t p = t.find(L"[]"); p != std::wstring::npos; p = t.find(L"[]")) t.erase(p, 2);
  std::wstring_view v = Trimmed(t);
  // The first word is the type unless it is VAR; words after a type (a parameter name)
  // do not count, while VAR takes the whole rest as its type.
  const size_t blank = v.find(L' ');
  const std::wstring_view first = v.substr(0, blank);
  const std::wstring_view rest = blank == std::wstring_view::npos ? std::wstring_view() : Trimmed(v.substr(blank + 1));
  const bool byReference = first == L"VAR";
  const std::wstring_view type = byReference ? rest : first;
  struct TTypeName {
    const wchar_t* name;
    int32_t code;
  };
  static const TTypeName kTypes[] = {
      {L"INT", 1},       {L"BOOL", 1},      {L"LONG", 1},     {L"FLOAT", 2},    {L"DOUBLE", 3},
      {L"STRING", 4},    {L"PCHAR", 5},     {L"PBYTE", 5},    {L"WORD", 6},     {L"DWORD", 7},
      {L"UINT", 7},      {L"HWND", 7},      {L"HMENU", 7},    {L"BYTE", 8},     {L"BOOLEAN", 8},
      {L"CHAR", 9},      {L"WCHAR", 10},    {L"LONGLONG", 11}, {L"EXTENDED", 12}, {L"WSTRING", 13},
      {L"PWCHAR", 14},   {L"VOID", 16},     {L"VARIANT", 17}, {L"SAFEARRAY", 18}};
  if (type == L"{") return 20;
  if (type == L"}") return 21;
  for (const TTypeName& entry : kTypes) {
    if (type != entry.name) continue;
    if (byReference && (entry.code == 9 || entry.code == 10 || entry.code == 16)) return 0;
    return entry.code + (byReference ? 256 : 0);
  }
  return 0;
}

}  // namespace trova
