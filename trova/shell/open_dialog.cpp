/*
 * Adds a run count field to the system's open dialog. Execute copies the object's fields into an
 * OPENFILENAMEW and passes the object itself along in lCustData. HookProc keeps that pointer on
 * the child dialog and uses it at three stages: the panel is created at WM_INITDIALOG, laid out at
 * CDN_INITDONE and read at WM_DESTROY. The count is therefore in kaisuuValue before Execute
 * returns, after a cancel as well.
 */
#include "trova/shell/open_dialog.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <vector>

#include "trova/common/paths.h"
#include "trova/shell/shell_resource_ids.h"

namespace trova {

namespace {

// Only the starting size: PlacePanel later fits the width to the child dialog and treats the
// height as a minimum.
constexpr int kPanelWidth = 300;
constexpr int kPanelHeight = 30;
// As many digits as the default kaisuuMax, 999999999, has.
constexpr int kRunCountDigits = 9;

// "a|b|c|d" as the system wants it: "a\0b\0c\0d\0\0".
std::vector<wchar_t> SystemFilter(const std::wstring& filter) {
  std::vector<wchar_t> out(filter.begin(), filter.end());
  std::replace(out.begin(), out.end(), L'|', L'\0');
  // The copied range has no terminator of its own: the first null ends the last pattern, the
  // second ends the whole list.
  out.push_back(L'\0');
  out.push_back(L'\0');
  return out;
}

// The RECT is not used as corners here: right and bottom hold the width and the height.
HWND CreateChild(DWORD exStyle, const wchar_t* cls, const wchar_t* text, DWORD style, RECT r,
                 HWND parent, int id, HFONT font) {
  HWND window = CreateWindowExW(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                                r.right, r.bottom, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                GetModuleHandleW(nullptr), nullptr);
  if (window != nullptr && font != nullptr) SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return window;
}

}  // namespace

int32_t RunCountFromText(const std::wstring& text, int32_t min, int32_t max) {
  int64_t value = 0;
  bool digits = false;
  for (wchar_t c : text) {
    // One character that is not a digit, even a sign or a blank, gives min for the whole text:
    // "-5" does not become 5.
    if (c < L'0' || c > L'9') return min;
    digits = true;
    // The cap at 2^40 keeps a long row of digits from overflowing, yet lies above any int32_t, so
    // such a text still ends up as max. "12" goes 1, then 12.
    value = std::min<int64_t>(value * 10 + (c - L'0'), INT64_C(1) << 40);
  }
  if (!digits) return min;
  return static_cast<int32_t>(std::clamp<int64_t>(value, min, max));
}

bool TUOpenDlgEx::Execute() {
  std::vector<wchar_t> name(32768, L'\0');
  // Copies at most 32767 characters, so the last element stays null. The structure points into
  // this buffer and the filter's, and both must live until the call returns.
  std::copy_n(FileName.begin(), std::min(FileName.size(), name.size() - 1), name.begin());
  const std::vector<wchar_t> filter = SystemFilter(Filter);
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof(ofn);
  ofn.hwndOwner = owner_;
  ofn.hInstance = GetModuleHandleW(nullptr);
  ofn.lpstrFilter = filter.data();
  ofn.nFilterIndex = static_cast<DWORD>(FilterIndex);
  ofn.lpstrFile = name.data();
  ofn.nMaxFile = static_cast<DWORD>(name.size());
  ofn.lpstrInitialDir = InitialDir.empty() ? nullptr : InitialDir.c_str();
  ofn.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_ENABLESIZING | OFN_READONLY |
              OFN_HIDEREADONLY | OFN_NOVALIDATE | (NoDereferenceLinks ? OFN_NODEREFERENCELINKS : 0);
  ofn.lpTemplateName = L"DLGTEMP_OPENEX";
  ofn.lpfnHook = &HookProc;
  ofn.lCustData = reinterpret_cast<LPARAM>(this);
  const bool chosen = GetOpenFileNameW(&ofn) != FALSE;
  // The panel was destroyed along with the dialog; clearing the handle keeps a later Execute from
  // using it. After a cancel, FileName and FilterIndex keep their former values.
  panel_ = nullptr;
  if (chosen) {
    FileName = name.data();
    FilterIndex = static_cast<int>(ofn.nFilterIndex);
  }
  return chosen;
}

UINT_PTR CALLBACK TUOpenDlgEx::HookProc(HWND child, UINT msg, WPARAM, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    auto* self = reinterpret_cast<TUOpenDlgEx*>(reinterpret_cast<OPENFILENAMEW*>(lParam)->lCustData);
    SetWindowLongPtrW(child, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    self->CreatePanel(child);
    return 0;
  }
  auto* self = reinterpret_cast<TUOpenDlgEx*>(GetWindowLongPtrW(child, GWLP_USERDATA));
  // Some messages arrive before WM_INITDIALOG has stored the pointer.
  if (self == nullptr) return 0;
  if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == CDN_INITDONE) {
    self->PlacePanel(child);
  } else if (msg == WM_DESTROY) {
    self->ReadCount(child);
  }
  return 0;
}

void TUOpenDlgEx::CreatePanel(HWND child) {
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_UPDOWN_CLASS};
  InitCommonControlsEx(&controls);
  const auto font = reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0));
  panel_ = CreateChild(WS_EX_CONTROLPARENT, L"STATIC", L"", 0, RECT{0, 0, kPanelWidth, kPanelHeight},
                       child, IDC_OPENEX_PANEL, font);
  CreateChild(0, L"STATIC", JapaneseUi ? L"実行回数:" : L"Number of times:", 0, RECT{6, 10, 90, 20},
              panel_, IDC_OPENEX_LABEL, font);
  const int spinLeft = JapaneseUi ? 116 : 100;
  HWND edit = CreateChild(WS_EX_CLIENTEDGE, L"EDIT", L"", ES_NUMBER | ES_AUTOHSCROLL,
                          RECT{spinLeft, 6, 90, 22}, panel_, IDC_OPENEX_SPINEDIT, font);
  SendMessageW(edit, EM_LIMITTEXT, kRunCountDigits, 0);
  HWND spin = CreateChild(0, UPDOWN_CLASSW, L"",
                          UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS,
                          RECT{0, 0, 0, 0}, panel_, IDC_OPENEX_UPDOWN, font);
  // The buddy comes first, because UDS_SETBUDDYINT writes the position set last into the edit as
  // its starting text.
  SendMessageW(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
  SendMessageW(spin, UDM_SETRANGE32, static_cast<WPARAM>(kaisuuMin), static_cast<LPARAM>(kaisuuMax));
  SendMessageW(spin, UDM_SETPOS32, 0, static_cast<LPARAM>(std::clamp(kaisuuValue, kaisuuMin, kaisuuMax)));
}

// Below the standard controls, and in line with the file list when there is one.
void TUOpenDlgEx::PlacePanel(HWND child) {
  if (panel_ == nullptr) return;
  RECT area{};
  GetClientRect(child, &area);
  RECT placeholder{};
  if (HWND standardArea = GetDlgItem(child, IDC_OPENEX_STC32)) {
    GetWindowRect(standardArea, &placeholder);
    // GetWindowRect gives screen coordinates; both corners are converted to the child's, which
    // SetWindowPos expects for the panel.
    MapWindowPoints(nullptr, child, reinterpret_cast<POINT*>(&placeholder), 2);
    area.top = placeholder.bottom + 4;
  }
  if (HWND list = GetDlgItem(GetParent(child), IDC_OPENEX_FILELIST)) {
    RECT listRect{};
    RECT childRect{};
    GetWindowRect(list, &listRect);
    GetWindowRect(child, &childRect);
    area.left = listRect.left - childRect.left -
                (GetSystemMetrics(SM_CXEDGE) + GetSystemMetrics(SM_CXBORDER) + GetSystemMetrics(SM_CXDLGFRAME));
  }
  SetWindowPos(panel_, nullptr, area.left, area.top, std::max<LONG>(0, area.right - area.left),
               std::max<LONG>(kPanelHeight, area.bottom - area.top), SWP_NOZORDER | SWP_NOACTIVATE);
}

// Runs at WM_DESTROY, which a parent receives while its child windows still exist, so the field
// can still be read.
void TUOpenDlgEx::ReadCount(HWND) {
  if (panel_ == nullptr) return;
  wchar_t text[32] = {};
  GetDlgItemTextW(panel_, IDC_OPENEX_SPINEDIT, text, 32);
  kaisuuValue = RunCountFromText(text, kaisuuMin, kaisuuMax);
}

}  // namespace trova
