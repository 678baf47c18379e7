/*
 * Cuts each block line's text into its expression, partner offsets and SELECT branches, so the
 * executor need not cut it again. ParsePreparedLine sets HasBlock last, so a wrong field count
 * leaves it false and BuildRunForms parses no expressions for that line. MaskSourceLine works
 * apart from this, on source text.
 */
#include "trova/interp/base/prepared_program.h"

#include <cwchar>

#include "trova/common/strconv.h"
#include "trova/interp/base/prepare_text_util.h"

namespace trova {

namespace {

constexpr wchar_t kSourceMask = 0x5A3C;

// Text without leading digits gives 0, which as a partner offset means none.
int32_t ToInt(const std::wstring& s) {
  wchar_t* end = nullptr;
  const long v = std::wcstol(s.c_str(), &end, 10);
  return int32_t(v);
}

void ParseSelectFields(PreparedLineInfo& info) {
  // Field 0 is the SELECT expression, so branches start at 1. A field "3,1, F(2,3)" gives Offset 3
  // and Items "1" and "F(2,3)".
  for (size_t f = 1; f < info.Fields.size(); ++f) {
    const std::wstring& field = info.Fields[f];
    const size_t comma = field.find(L',');
    SelectBranch b;
    b.Offset = ToInt(field.substr(0, comma));
    const std::wstring text = comma == std::wstring::npos ? std::wstring() : TrimText(field.substr(comma + 1));
    if (text == L"DEFAULT") {
      b.Kind = SelectBranchKind::Default;
    } else if (text == L"SELEND") {
      b.Kind = SelectBranchKind::SelEnd;
    } else {
      b.Kind = SelectBranchKind::Case;
      b.Items = prep::SplitOutside(text, L',', true, true, true);
      b.Text = text;
    }
    info.Branches.push_back(std::move(b));
  }
}

}  // namespace

std::wstring MaskSourceLine(std::wstring_view text) {
  std::wstring out(text);
  // XOR undoes itself, so a second pass restores the text.
  for (wchar_t& c : out) c = static_cast<wchar_t>(c ^ kSourceMask);
  return out;
}

PreparedLineInfo ParsePreparedLine(const std::wstring& text, int32_t kind) {
  PreparedLineInfo info;
  info.Kind = kind;
  if (IsLoadErrorLine(text)) return info;
  switch (kind) {
    case kKindTry: {
      const auto parts = prep::SplitOutside(text, L' ', false, false, true);
      if (parts.size() != 3) return info;
      for (int i = 0; i < 3; ++i) info.Partner[i] = ToInt(parts[size_t(i)]);
      info.HasBlock = true;
      return info;
    }
    case kKindIfb:
    case kKindForTo:
    case kKindForIn:
    case kKindWhile:
    case kKindRepeat:
    case kKindSelect:
      break;
    default:
      return info;
  }
  // Empty fields are kept because meaning depends on position; f[0] exists even for empty text.
  info.Fields = prep::SplitOutside(text, L'`', false, false, false);
  const auto& f = info.Fields;
  info.Expr = f[0];
  switch (kind) {
    case kKindIfb:
      if (f.size() != 4) return info;
      // "X > 1`0`3`5" means no ELSEIF, ELSE 3 lines down and ENDIF 5 down.
      for (int i = 0; i < 3; ++i) info.Partner[i] = ToInt(f[size_t(i) + 1]);
      break;
    case kKindForTo:
      if (f.size() != 5) return info;
      info.Start = f[1];
      info.End = f[2];
      info.Step = f[3];
      info.Partner[0] = ToInt(f[4]);
      break;
    case kKindForIn:
      if (f.size() != 3) return info;
      info.Start = f[1];
      info.Partner[0] = ToInt(f[2]);
      break;
    case kKindWhile:
    case kKindRepeat:
      if (f.size() != 2) return info;
      info.Partner[0] = ToInt(f[1]);
      break;
    case kKindSelect:
      if (f.size() < 2) return info;
      ParseSelectFields(info);
      break;
    default:
      break;
  }
  info.HasBlock = true;
  return info;
}

}  // namespace trova
