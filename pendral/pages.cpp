/*
 * Builds the pages shown inside the tab control: each is a child window of one private class,
 * filled with controls placed from twip coordinates. RegisterPageClass has to run before
 * CreatePage, and CreatePage before the Build functions, because these create children of
 * page.hwnd. The window keeps a pointer to its Page, which the window procedure reads when it
 * paints. What the controls report goes on to the parent, so a page itself decides only colours
 * and one drawn line.
 */
#include "pendral/pages.h"

#include <commctrl.h>

#include "pendral/control_classes.h"
#include "pendral/file_check.h"
#include "pendral/resource.h"
#include "pendral/texts.h"

namespace pendral {
namespace {

constexpr wchar_t kPageClass[] = L"PendralPage";

// Rows count from 1, so the base ids themselves are excluded: row 1 has the ids 1001 and 1101.
bool IsWhiteBox(int id) {
  return (id > IDC_TEXT_BASE && id <= IDC_TEXT_BASE + kRuntimeFileCount) ||
         (id > IDC_LABEL_BASE && id <= IDC_LABEL_BASE + kRuntimeFileCount);
}

bool IsDescription(int id) {
  return id == IDC_LABEL41 || id == IDC_LABEL44 || id == IDC_LABEL46 || id == IDC_LABEL47 ||
         id == IDC_LABEL52;
}

void PaintLine1(HWND hwnd, const Page& page) {
  // BeginPaint and EndPaint run even when no line is drawn, because they validate the update
  // region; without them WM_PAINT would keep coming back.
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(hwnd, &paint);
  if (page.drawsLine1) {
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(255, 255, 128));
    HGDIOBJ old = SelectObject(dc, pen);
    // Height 0 makes this a horizontal line. At 96 dpi with a zero origin, 720 and 2160 twips give
    // x 48 and y 144, and the width of 5280 twips ends the line at x 400.
    const RECT line = page.Rect(720, 2160, 6000 - 720, 0);
    MoveToEx(dc, line.left, line.top, nullptr);
    LineTo(dc, line.right, line.top);
    // The old pen goes back first, since a pen still selected into a device context must not be
    // deleted.
    SelectObject(dc, old);
    DeleteObject(pen);
  }
  EndPaint(hwnd, &paint);
}

LRESULT CALLBACK PageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // Read-only edits ask for their colours with WM_CTLCOLORSTATIC and editable ones with
    // WM_CTLCOLOREDIT, so both messages share one branch.
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
      if (IsWhiteBox(id)) {
        SetBkColor(dc, RGB(255, 255, 255));
        SetTextColor(dc, RGB(0, 0, 0));
        // Stock and system colour brushes belong to the system, so nobody has to delete them.
        return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
      }
      if (IsDescription(id)) {
        SetTextColor(dc, RGB(0, 0, 255));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
      }
      break;
    }
    case WM_COMMAND:
    case WM_NOTIFY:
      // The window handles what its pages' controls report.
      return SendMessageW(GetParent(hwnd), message, wParam, lParam);
    case WM_PAINT:
      // The pointer is null until CreatePage has stored it; painting then falls through to
      // DefWindowProcW.
      if (auto* page = reinterpret_cast<const Page*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA))) {
        PaintLine1(hwnd, *page);
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

// Positions count from the tab control's corner but children are placed from the page's corner,
// hence the subtraction of origin. Sizes are converted on their own and added. At 96 dpi with
// origin.x 4, x 240 gives 16 - 4 = 12, and width 1815 gives 121, so right is 133.
RECT Page::Rect(int x, int y, int width, int height) const {
  RECT r;
  r.left = twips.X(x) - origin.x;
  r.top = twips.Y(y) - origin.y;
  r.right = r.left + twips.X(width);
  r.bottom = r.top + twips.Y(height);
  return r;
}

HWND Page::Add(const wchar_t* windowClass, const wchar_t* text, DWORD style, DWORD exStyle,
               int id, int x, int y, int width, int height, HFONT font) const {
  const RECT r = Rect(x, y, width, height);
  HWND child = CreateWindowExW(exStyle, windowClass, text, WS_CHILD | WS_VISIBLE | style, r.left,
                               r.top, r.right - r.left, r.bottom - r.top, hwnd,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                               reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(hwnd, GWLP_HINSTANCE)),
                               nullptr);
  // A null font leaves the control with its default one, as for the scroll bars.
  if (child && font) SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return child;
}

void RegisterPageClass(HINSTANCE instance) {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = PageProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // A class background given as a system colour has to be the colour index plus one.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kPageClass;
  RegisterClassExW(&wc);
}

// The window stores the address of page, so the Page must stay where it is for as long as the
// window can paint; moving it, for example by growing a vector, would leave a dangling pointer.
void CreatePage(HINSTANCE instance, HWND parent, int index, const RECT& display, POINT origin,
                Page& page) {
  page.origin = origin;
  // Without WS_VISIBLE the page starts hidden. WS_EX_CONTROLPARENT lets dialog keyboard navigation
  // enter its children, and WS_CLIPCHILDREN keeps its own painting off them.
  page.hwnd = CreateWindowExW(
      WS_EX_CONTROLPARENT, kPageClass, text::kTabCaptions[index],
      WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, display.left, display.top,
      display.right - display.left, display.bottom - display.top, parent,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_PAGE_BASE + index)), instance, nullptr);
  if (page.hwnd) SetWindowLongPtrW(page.hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&page));
}

// The five ids used here are those IsDescription accepts, which is what turns the texts blue; a
// new label needs adding there too.
void BuildDescriptionPage(const Page& page, HFONT blueFont) {
  constexpr DWORD kCentred = SS_CENTER | SS_NOPREFIX;
  constexpr DWORD kLeft = SS_LEFT | SS_NOPREFIX;
  page.Add(L"STATIC", text::kLabel46, kCentred, 0, IDC_LABEL46, 240, 600, 6255, 600, blueFont);
  page.Add(L"STATIC", L"", kLeft, 0, IDC_LABEL52, 240, 1260, 6255, 240, blueFont);
  page.Add(L"STATIC", text::kLabel47, kCentred, 0, IDC_LABEL47, 240, 1620, 6255, 300, blueFont);
  page.Add(L"STATIC", text::kLabel44, kLeft, 0, IDC_LABEL44, 480, 2400, 5775, 1500, blueFont);
  page.Add(L"STATIC", text::kLabel41, kLeft, 0, IDC_LABEL41, 480, 3960, 5775, 1260, blueFont);
}

std::vector<RECT> BuildControlsPage(const Page& page, HFONT font) {
  std::vector<RECT> sites;
  int slot = 0;
  for (const ControlClass& control : kControlClasses) {
    // slot advances only for classes placed on this tab, so skipped entries leave no gap in the
    // grid.
    if (control.placement != Placement::ControlsTab) continue;
    // Fills three columns row by row: slot 4 gives column 1 and row 1, so x is 2325 and y is 960
    // twips.
    const int column = slot % 3, row = slot / 3;
    sites.push_back(page.Rect(120 + column * 2205, 480 + row * 480, 2085, 390));
    ++slot;
  }

  // The frame of the runtime's own controls; they sit beside it on the page so that
  // their notifications reach the page.
  page.Add(L"BUTTON", L"Frame1", BS_GROUPBOX, 0, IDC_FRAME1, 120, 3360, 6495, 2040, font);
  HWND file1 = page.Add(L"LISTBOX", L"", LBS_NOINTEGRALHEIGHT | LBS_SORT | WS_VSCROLL,
                        WS_EX_CLIENTEDGE, IDC_FILE1, 240, 3600, 1335, 1680, font);
  HWND dir1 = page.Add(L"LISTBOX", L"", LBS_NOINTEGRALHEIGHT | WS_VSCROLL, WS_EX_CLIENTEDGE,
                       IDC_DIR1, 1680, 3600, 1335, 1200, font);
  // The height of a combo box includes its dropped list, so 1500 twips is not the height of the
  // closed control.
  HWND drive1 = page.Add(L"COMBOBOX", L"", CBS_DROPDOWNLIST | WS_VSCROLL, 0, IDC_DRIVE1, 1680,
                         4920, 1335, 1500, font);
  page.Add(L"LISTBOX", L"", LBS_NOINTEGRALHEIGHT | WS_VSCROLL, WS_EX_CLIENTEDGE, IDC_LIST1, 3120,
           3600, 1335, 840, font);
  page.Add(L"COMBOBOX", L"", CBS_DROPDOWN | WS_VSCROLL, 0, IDC_COMBO1, 3120, 4560, 1335, 1200,
           font);
  page.Add(L"SCROLLBAR", L"", SBS_HORZ, 0, IDC_HSCROLL1, 3120, 4980, 1335, 255, nullptr);
  page.Add(L"BUTTON", L"Option1", BS_AUTORADIOBUTTON, 0, IDC_OPTION1, 4560, 3600, 1215, 255,
           font);
  page.Add(L"BUTTON", L"Check1", BS_AUTOCHECKBOX, 0, IDC_CHECK1, 4560, 3900, 1215, 255, font);
  page.Add(L"STATIC", L"", SS_WHITERECT, WS_EX_CLIENTEDGE, IDC_PICTURE1, 4560, 4200, 1095, 735,
           nullptr);
  page.Add(L"SCROLLBAR", L"", SBS_VERT, 0, IDC_VSCROLL1, 5760, 4200, 255, 735, nullptr);
  page.Add(L"BUTTON", text::kEndButton, BS_PUSHBUTTON, 0, IDC_COMMAND1, 5640, 4980, 855, 330,
           font);

  // The file, folder and drive lists show the current folder and the drives, as they do
  // when first placed.
  wchar_t pattern[] = L"*.*";
  SendMessageW(file1, LB_DIR, DDL_READWRITE | DDL_READONLY | DDL_ARCHIVE,
               reinterpret_cast<LPARAM>(pattern));
  // DDL_EXCLUSIVE leaves out ordinary files, which would otherwise be listed with the folders.
  SendMessageW(dir1, LB_DIR, DDL_DIRECTORY | DDL_EXCLUSIVE, reinterpret_cast<LPARAM>(pattern));
  SendMessageW(drive1, CB_DIR, DDL_DRIVES | DDL_EXCLUSIVE, reinterpret_cast<LPARAM>(pattern));
  // Selects the first entry, which need not be the current drive.
  SendMessageW(drive1, CB_SETCURSEL, 0, 0);
  return sites;
}

void BuildRuntimeRows(const Page pages[], HFONT font) {
  // One counter per page, so rows start at the top of each page whatever the order of the table.
  // file.page indexes both this array and pages, so it must be 0 to 4.
  int rowOnPage[5] = {};
  for (int n = 1; n <= kRuntimeFileCount; ++n) {
    const RuntimeFile& file = kRuntimeFiles[n - 1];
    const Page& page = pages[file.page];
    // The first row of a page lands at y 600 and the second at 840.
    const int y = 600 + 240 * rowOnPage[file.page]++;
    // Rows 9-17 and 26-34 were left editable in the design.
    const bool editable = (n >= 9 && n <= 17) || (n >= 26 && n <= 34);
    page.Add(L"EDIT", file.name, ES_AUTOHSCROLL | (editable ? 0 : ES_READONLY), WS_EX_CLIENTEDGE,
             IDC_TEXT_BASE + n, 240, y, 1815, 240, font);
    page.Add(L"STATIC", L"", SS_LEFT | SS_NOPREFIX | SS_CENTERIMAGE, WS_EX_STATICEDGE,
             IDC_LABEL_BASE + n, 2040, y, 4335, 240, font);
  }
}

}  // namespace pendral
