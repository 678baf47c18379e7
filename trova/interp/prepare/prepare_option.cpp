// OPTION lines: executed at load time, in force for the whole run.
#include <cmath>
#include <stdexcept>

#include "trova/common/namemaps.h"
#include "trova/common/numbers.h"
#include "trova/common/strconv.h"
#include "trova/common/text_routines.h"
#include "trova/interp/base/prepare_messages.h"
#include "trova/interp/base/prepare_text_util.h"
#include "trova/interp/base/prepared_program.h"
#include "trova/interp/core/prepare_services.h"
#include "trova/interp/core/script.h"
#include "trova/interp/eval/declarations.h"
#include "trova/interp/eval/evaluator.h"
#include "trova/interp/host/error_report.h"
#include "trova/interp/prepare/prepare_state.h"

namespace trova {

namespace {

// A number truncated to a 32-bit integer; throws when it does not fit.
int32_t TruncToInt32(double d) {
  const double t = std::trunc(d);
  // The test is written as a negation so that NaN, which fails each comparison, is refused as
  // well.
  if (!(t >= -2147483648.0 && t <= 2147483647.0)) throw std::range_error("Range check error");
  return int32_t(t);
}

// Accepts an optional sign and decimal digits; value is left untouched when the text is refused.
bool IsIntegerText(const std::wstring& t, int32_t& value) {
  if (t.empty()) return false;
  size_t i = (t[0] == L'-' || t[0] == L'+') ? 1 : 0;
  if (i >= t.size()) return false;
  int64_t v = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < L'0' || t[i] > L'9') return false;
    v = v * 10 + (t[i] - L'0');
    // Stops early so that a long digit string cannot overflow. 2147483648 must pass here because
    // it is valid after a minus sign; the test after the loop refuses it as a positive number.
    if (v > 2147483648LL) return false;
  }
  if (t[0] == L'-') v = -v;
  if (v > 2147483647LL || v < -2147483648LL) return false;
  value = int32_t(v);
  return true;
}

// One "key=value" item; next gives the following item for POSITION's y. False on error.
bool ApplyValueItem(PrepareState& st, const std::wstring& item, std::vector<std::wstring>& items, size_t& next) {
  TUScript& s = st.s;
  TPrepareServices& svc = PrepareServices();
  // Without "=" the whole item becomes the key and the value is empty. A key that matches no
  // branch returns false and marks the line as an error.
  const size_t eq = prep::FindOutsideQuotes(item, L"=");
  const std::wstring key = TrimText(item.substr(0, eq));
  const std::wstring value = eq == std::wstring::npos ? std::wstring() : TrimText(item.substr(eq + 1));
  if (key == L"DLGTITLE") {
    s.DialogTitle = DecodeSpecialChars(s, StripQuotes(value));
    return true;
  }
  if (key == L"LOGFILE") {
    // A number outside the 32-bit range throws here, unlike the other keys, which return false or
    // skip the action.
    s.LogFileMode = TruncToInt32(TrimToNumber(value));
    if (s.LogFileMode & 4) s.LogBuffer.clear();
    return true;
  }
  if (key == L"LOGPATH") {
    // The resolver is optional, and without it the value is used as written. An empty path is an
    // error and leaves the earlier log path and buffer alone.
    const std::wstring path = svc.ResolveLogPath ? svc.ResolveLogPath(s, value) : value;
    if (path.empty()) return false;
    s.OptionLogPath = path;
    s.LogBuffer.clear();
    return true;
  }
  if (key == L"LOGLINES") {
    // The old limit must be saved before it is overwritten below.
    s.SavedLogLinesText = std::to_wstring(s.LogLinesLimit);
    int32_t limit = -1;
    if (!IsIntegerText(value, limit)) limit = -1;
    s.LogLinesLimit = limit;
    return limit >= 0;
  }
  if (key == L"DEFAULTFONT") {
    const std::wstring v = StripQuotes(value);
    // The current font is read before SetDialogFont can change it.
    if (svc.CurrentFontsText) s.SavedDefaultFont = svc.CurrentFontsText();
    const size_t comma = v.find(L',');
    const std::wstring name = TrimText(v.substr(0, comma));
    const std::wstring sizeText = comma == std::wstring::npos ? std::wstring() : TrimText(v.substr(comma + 1));
    // Text after a second comma is ignored: "Arial,12,3" gives the name Arial and size 12. A size
    // outside the 32-bit range becomes -1 and is refused along with negative sizes.
    const double d = TrimToNumber(sizeText.substr(0, sizeText.find(L',')));
    const double t = std::trunc(d);
    const int32_t size = (t >= -2147483648.0 && t <= 2147483647.0) ? int32_t(t) : -1;
    if (size < 0) return false;
    if (svc.SetDialogFont) svc.SetDialogFont(name, size);
    return true;
  }
  if (key == L"POSITION") {
    std::wstring v = StripQuotes(value), yText;
    // A quoted "10,20" holds both coordinates. Unquoted, POSITION=10,20 was already split at the
    // comma, so y is the next item; advancing next keeps "20" from being read as an option of its
    // own.
    const size_t comma = v.find(L',');
    if (comma != std::wstring::npos) {
      yText = v.substr(comma + 1);
      v = v.substr(0, comma);
    } else if (next < items.size()) {
      yText = items[next++];
    }
    const double x = TrimToNumber(v), y = TrimToNumber(StripQuotes(yText));
    // The 2e9 bound keeps both casts within 32 bits. An unreadable or too large coordinate only
    // skips the move and is not an error.
    if (svc.PlaceStopWindow && x != kNumberFailure && y != kNumberFailure && std::fabs(x) < 2e9 && std::fabs(y) < 2e9)
      svc.PlaceStopWindow(s, int32_t(std::trunc(x)), int32_t(std::trunc(y)));
    return true;
  }
  return false;
}

}  // namespace

// Applies the items from left to right as they are read. A faulty item stops the line, but the
// options before it stay in force.
void ProcessOptionLine(PrepareState& st, const std::wstring& rest) {
  TUScript& s = st.s;
  TOptionFlags& f = s.OptionFlags;
  TPrepareServices& svc = PrepareServices();
  std::vector<std::wstring> items = prep::SplitOutside(rest, L',', false, false, false);
  for (size_t i = 0; i < items.size();) {
    // The index moves on before the item is applied, so ApplyValueItem sees the position of the
    // following item and can consume it.
    const std::wstring item = items[i++];
    // An empty item ends the line without an error; anything after it is ignored.
    if (item.empty()) return;
    bool ok = true;
    if (item == L"EXPLICIT") f.Explicit = 1;
    else if (item == L"SAMESTR") f.SameStr = 1;
    else if (item == L"OPTPUBLIC") f.OptPublic = 1;
    else if (item == L"OPTFINALLY") f.OptFinally = 1;
    else if (item == L"SPECIALCHAR") f.SpecialChar = 1;
    else if (item == L"SHORTCIRCUIT") f.ShortCircuit = 1;
    else if (item == L"ONLYSAPI") f.OnlySapi = 1;
    else if (item == L"ROUNDVALUE") f.RoundValue = 1;
    else if (item == L"DLGNOFORM") f.DlgNoForm = 1;
    else if (item == L"FIXBALLOON") f.FixBalloon = 1;
    else if (item == L"TOPSTOPFORM") {
      if (svc.StopWindowStayOnTop) svc.StopWindowStayOnTop();
    } else if (item == L"NOSTOPHOTKEY") {
      if (svc.UnregisterHotKeyId) svc.UnregisterHotKeyId(9874);
      if (svc.BroadcastStopKeyFree) svc.BroadcastStopKeyFree();
    } else {
      ok = ApplyValueItem(st, item, items, i);
    }
    if (!ok) {
      // AnalyseDeclarationLine blanked the prepared line before the call, so it stays empty unless
      // an error is written here.
      s.PreparedLines.back() = std::wstring(ScriptErrorMarker) + LoadText(L"OPTION:SyntaxError", L"OPTION指定に間違いがあります");
      return;
    }
  }
}

}  // namespace trova
