/*
 * Turns a prepared script into plain text that can be compared as one string. The lines come
 * first, each with its index, kind and source number, followed by the name tables in stored order.
 * Control characters and a given path prefix are replaced by tags, so that an entry stays on one
 * line and the text does not depend on the folder.
 */
#include "trova/interp/prepare/prepared_dump.h"

#include <cwchar>

#include "trova/common/namemaps.h"
#include "trova/common/strconv.h"
#include "trova/interp/base/prepare_text_util.h"
#include "trova/interp/base/prepared_program.h"
#include "trova/interp/core/script.h"
#include "trova/interp/eval/declarations.h"
#include "trova/interp/eval/evaluator.h"
#include "trova/interp/host/error_report.h"

namespace trova {

namespace {

// Searches in upper-cased copies but cuts from the original, so both must have the same length. An
// empty prefix has to return early: it would match everywhere without moving forward, and the loop
// would not end.
std::wstring Hide(const std::wstring& text, const std::wstring& prefix) {
  if (prefix.empty()) return text;
  const std::wstring up = AsciiUpperCase(text), key = AsciiUpperCase(prefix);
  std::wstring out;
  size_t from = 0;
  for (size_t p; (p = up.find(key, from)) != std::wstring::npos; from = p + key.size())
    out += text.substr(from, p - from) + L"<DIR>";
  return out + text.substr(from);
}

std::wstring Visible(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : text) {
    if (c == L'\r') out += L"<CR>";
    else if (c == L'\n') out += L"<LF>";
    else if (c == L'\t') out += L"<TAB>";
    else out.push_back(c);
  }
  return out;
}

}  // namespace

std::wstring DumpPreparedProgram(const TUScript& s, const std::wstring& hidePrefix) {
  std::wstring out;
  const auto& kinds = s.ThreadRecords[0].LineKinds;
  wchar_t head[64];
  for (size_t i = 0; i < s.PreparedLines.size(); ++i) {
    // A line without a source-map entry shows "?" as its number; a missing kind shows as -1.
    const std::wstring src = i < s.SourceMap.size() ? MaskSourceLine(s.SourceMap[i]) : std::wstring(L"?,");
    // Only the part before the first comma is the number; later commas belong to the source text.
    const std::wstring number = src.substr(0, src.find(L','));
    std::swprintf(head, 64, L"%04zu k%-3d @%-4ls| ", i, i < kinds.size() ? kinds[i] : -1, number.c_str());
    out += head + Hide(Visible(s.PreparedLines[i]), hidePrefix) + L"\n";
  }
  out += L"-- procedures\n";
  for (int32_t i = 0; i < s.ProcNames->Count(); ++i)
    out += Hide(s.ProcNames->Names(i), hidePrefix) + L" = " + s.ProcEntries[size_t(i)] + L"\n";
  out += L"-- modules\n";
  // Prints the value a lookup of the name returns, not the loop position.
  for (int32_t i = 0; i < s.ModuleNames->Count(); ++i)
    out += s.ModuleNames->Names(i) + L" = " + std::to_wstring(s.ModuleNames->IndexOf(s.ModuleNames->Names(i))) + L"\n";
  out += L"-- text blocks\n";
  for (int32_t i = 0; i < s.TextBlockNames->Count(); ++i)
    out += s.TextBlockNames->Names(i) + L" = " + Visible(s.TextBlockTexts[size_t(i)]) + L"\n";
  out += L"-- constants\n";
  // Only names are written, so a changed constant value does not show in the dump.
  for (int32_t i = 0; i < s.ConstNames->Count(); ++i) out += s.ConstNames->Names(i) + L"\n";
  out += L"-- dll functions\n";
  for (int32_t i = 0; i < s.DllFuncNames->Count(); ++i)
    out += s.DllFuncNames->Names(i) + L" = " + s.DllFuncDecls[size_t(i)] + L"\n";
  return out;
}

}  // namespace trova
