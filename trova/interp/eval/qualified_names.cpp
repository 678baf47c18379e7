/*
 * Splits the head off a dotted name in place: a leading dot is first resolved through the scope's
 * WITH target, then the text is cut at its first top-level dot. A second cut follows when the head
 * is a module, or THIS or GLOBAL inside one.
 */
#include "trova/interp/eval/qualified_names.h"

#include "trova/common/namemaps.h"
#include "trova/common/value_convert.h"
#include "trova/interp/base/text_scan.h"
#include "trova/interp/core/script.h"

namespace trova {
namespace {

// Cuts the text before the first top-level "."; text keeps the trimmed rest.
std::wstring CutAtTopLevelDot(std::wstring& text) {
  const size_t dot = FindTopLevel(text, L".", true, true, true);
  if (dot == kNotFound) {
    std::wstring head(Trimmed(text));
    text.clear();
    return head;
  }
  std::wstring head(Trimmed(std::wstring_view(text).substr(0, dot)));
  text.assign(Trimmed(std::wstring_view(text).substr(dot + 1)));
  return head;
}

}  // namespace

void ResolveQualifiedName(const TUScript& s, std::wstring& text, const THensuFmt& scope,
                          std::wstring& firstPart) {
  if (!text.empty() && text[0] == L'.') {
    if (scope.WithTarget.isDispatch()) {
      // An object has no name to put in front, so the head "." tells the caller to start from the
      // WITH target.
      firstPart = L".";
      text.erase(0, 1);
      return;
    }
    // The dot stays in the text: target M and .X.Y become M.X.Y.
    text.insert(0, ToText(scope.WithTarget));
  }
  firstPart = CutAtTopLevelDot(text);
  // A name without a dot returns here, so a lone THIS or module name stays as written.
  if (text.empty()) return;
  if (s.ModuleNames && s.ModuleNames->IndexOf(firstPart) >= 0) {
    firstPart += L'.';
    firstPart += CutAtTopLevelDot(text);
  } else if (!scope.ModuleName.empty()) {
    if (firstPart == L"THIS") {
      firstPart = scope.ModuleName + L"." + CutAtTopLevelDot(text);
    } else if (firstPart == L"GLOBAL") {
      firstPart = L"GLOBAL." + CutAtTopLevelDot(text);
    }
  }
}

}  // namespace trova
