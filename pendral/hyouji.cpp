/*
 * Builds the main window and answers its messages. Load creates the frame, the bars, the tab pages
 * and the embedded controls in a fixed order, and gives up the whole window if the frame or one
 * control fails. Afterwards WindowProc finds the object through the window's user data and passes
 * each message to HandleMessage, which switches pages, refreshes the clock, opens the copy dialog
 * or ends the program. The window handle is shared by nearly all steps: it is set while the window
 * is being created and cleared with its last message, which tells the destructor whether a window
 * is left to destroy.
 */
#include "pendral/hyouji.h"

#include "pendral/control_classes.h"
#include "pendral/copy_dialog.h"
#include "pendral/file_check.h"
#include "pendral/resource.h"
#include "pendral/texts.h"

#include <utility>

namespace pendral {

using olesite::ControlFrame;
using olesite::EmbeddedControl;
using olesite::PlatformMessage;

namespace {

constexpr wchar_t kWindowClass[] = L"hyouji";
constexpr UINT_PTR kClockTimer = 1;

// The form font: the Japanese UI face at 9 pt; the charset makes the font mapper take a
// face with Japanese glyphs where that one is missing.
HFONT CreateFormFont(const Twips& twips) {
  return CreateFontW(twips.FontHeight(900), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                     SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_DONTCARE, text::kDescriptionFont);
}

// A null time pointer means the current moment. The returned length counts the terminator, so
// "12:34" gives 6 and 5 characters are kept; 0 means failure and yields an empty string.
std::wstring FormatNow(bool date) {
  wchar_t buffer[128];
  const int length = date ? GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr,
                                           nullptr, buffer, 128)
                          : GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, nullptr,
                                           nullptr, buffer, 128);
  return length > 0 ? std::wstring(buffer, length - 1) : std::wstring();
}

int TextWidth(HWND hwnd, const std::wstring& text) {
  HDC dc = GetDC(hwnd);
  // A fresh device context holds the system font, so the window's own font is selected to get the
  // widths it will really draw. The old font goes back before the context is released.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0)));
  SIZE size = {};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return size.cx;
}

// The platform's text for the failure; where it has none, a plain line of ours.
std::wstring LoadFailureText(std::wstring platformText) {
  if (!platformText.empty()) return platformText;
  return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE
             ? text::kControlNotCreatedJa
             : text::kControlNotCreatedEn;
}

}  // namespace

Hyouji::Hyouji(HINSTANCE instance) : instance_(instance), twips_(Twips::OfScreen()) {}

Hyouji::~Hyouji() {
  controls_.clear();  // closes every control before its container goes
  // Gives up the reference held since CreateEmbeddedControls, after the controls that were created
  // with this frame are gone.
  if (controlFrame_) controlFrame_->Release();
  if (hwnd_) {
    // With the user data cleared, WindowProc sends the closing messages to the default procedure
    // and no longer into an object that is being destroyed.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
  // The image list and fonts go last because the child windows use them until they are destroyed.
  if (images_) ImageList_Destroy(images_);
  if (font_) DeleteObject(font_);
  if (blueFont_) DeleteObject(blueFont_);
}

std::unique_ptr<Hyouji> Hyouji::Load(HINSTANCE instance, std::wstring* failure) {
  std::unique_ptr<Hyouji> window(new Hyouji(instance));
  if (!window->CreateFrame()) {
    *failure = PlatformMessage(HRESULT_FROM_WIN32(GetLastError()));
    return nullptr;
  }
  // CreateTabs must run before CreateEmbeddedControls, which needs the page window and the sites
  // it records. StackChildren needs both the pages and the status bar to exist.
  window->CreateToolbar();
  window->CreateTabs();
  window->CreateStatusBar();
  window->StackChildren();
  if (!window->CreateEmbeddedControls(failure)) return nullptr;
  window->ShowPage(0);
  return window;
}

bool Hyouji::CreateFrame() {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance_;
  wc.hIcon = LoadIconW(instance_, MAKEINTRESOURCEW(IDI_PENDRAL));
  wc.hIconSm = static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(IDI_PENDRAL), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXSMICON),
                                             GetSystemMetrics(SM_CYSMICON), 0));
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // A window class takes a system colour as its index plus one, so that index 0 is not mistaken
  // for no brush.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszMenuName = MAKEINTRESOURCEW(IDR_HYOUJI);
  wc.lpszClassName = kWindowClass;
  RegisterClassExW(&wc);
  RegisterPageClass(instance_);

  font_ = CreateFormFont(twips_);
  // FontHeight takes hundredths of a point, as 900 for 9 pt shows, so this font is 11.25 pt.
  blueFont_ = CreateFontW(twips_.FontHeight(1125), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                          SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                          DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, text::kDescriptionFont);

  // Fixed single border without a maximise button, 7245 x 7200 twips, centred.
  const int width = twips_.X(7245), height = twips_.Y(7200);
  // At 96 dpi a pixel is 15 twips, so the window measures 483 x 480 pixels, caption and border
  // included.
  const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  // The last argument carries this object to WindowProc, which stores it on WM_NCCREATE. The call
  // must stay the last one here, because Load reads GetLastError after a failure.
  hwnd_ = CreateWindowExW(0, kWindowClass, text::kCaption,
                          WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX |
                              WS_CLIPCHILDREN,
                          x, y, width, height, nullptr, nullptr, instance_, this);
  return hwnd_ != nullptr;
}

void Hyouji::CreateToolbar() {
  toolbar_ = CreateWindowExW(TBSTYLE_EX_MIXEDBUTTONS, TOOLBARCLASSNAMEW, nullptr,
                             WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_LIST |
                                 TBSTYLE_TOOLTIPS | CCS_TOP,
                             0, 0, 0, 0, hwnd_,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_TOOLBAR1)),
                             instance_, nullptr);
  // Tells the control which TBBUTTON layout is in use; it has to be sent before any button is
  // added.
  SendMessageW(toolbar_, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  // With this style a list-style bar shows text only beside buttons marked BTNS_SHOWTEXT. The exit
  // button lacks that mark, so its text stays hidden.
  SendMessageW(toolbar_, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_MIXEDBUTTONS);
  // Each image is 16 pixels wide, and pure magenta in the bitmap becomes transparent.
  images_ = ImageList_LoadImageW(instance_, MAKEINTRESOURCEW(IDB_TOOLBAR), 16, 0,
                                 RGB(255, 0, 255), IMAGE_BITMAP, LR_CREATEDIBSECTION);
  SendMessageW(toolbar_, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images_));

  // Button 1 only spaces the bar; button 2 ends the program. The tip is also the
  // button's (hidden) text.
  TBBUTTON buttons[2] = {};
  // For a separator this field is a width in pixels, not an image index.
  buttons[0].iBitmap = 0;
  buttons[0].idCommand = IDT_BUTTON1;
  buttons[0].fsState = TBSTATE_ENABLED;
  buttons[0].fsStyle = BTNS_SEP;
  buttons[1].iBitmap = 0;
  buttons[1].idCommand = IDT_BUTTON2;
  buttons[1].fsState = TBSTATE_ENABLED;
  buttons[1].fsStyle = BTNS_BUTTON;
  buttons[1].iString = reinterpret_cast<INT_PTR>(text::kToolbarExitTip);
  SendMessageW(toolbar_, TB_ADDBUTTONSW, 2, reinterpret_cast<LPARAM>(buttons));
  // The bar was created with no size; it can work one out now that its image list and buttons are
  // set.
  SendMessageW(toolbar_, TB_AUTOSIZE, 0, 0);
}

void Hyouji::CreateTabs() {
  const int x = twips_.X(240), y = twips_.Y(720);
  const int width = twips_.X(6735), height = twips_.Y(5895);
  tab_ = CreateWindowExW(0, WC_TABCONTROLW, nullptr,
                         WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP, x, y, width,
                         height, hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_SSTAB1)),
                         instance_, nullptr);
  SendMessageW(tab_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  for (int i = 0; i < 5; ++i) {
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<wchar_t*>(text::kTabCaptions[i]);
    SendMessageW(tab_, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
  }
  RECT display = {0, 0, width, height};
  // Turns the control's rectangle into the area left for a page. The captions must be in by now,
  // since the tab row takes its height from them.
  SendMessageW(tab_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
  // Keeps the page corner relative to the tab control before display is moved into main window
  // coordinates. If that corner is (4, 24) and the tab control sits at (16, 48), origin stays (4,
  // 24) while display starts at (20, 72).
  const POINT origin = {display.left, display.top};
  OffsetRect(&display, x, y);
  for (int i = 0; i < 5; ++i) {
    pages_[i].twips = twips_;
    CreatePage(instance_, hwnd_, i, display, origin, pages_[i]);
  }
  pages_[0].drawsLine1 = true;
  BuildDescriptionPage(pages_[0], blueFont_);
  controlSites_ = BuildControlsPage(pages_[1], font_);
  BuildRuntimeRows(pages_, font_);
}

// New children go to the bottom; the pages must lie over the tab control and the status
// bar over everything.
void Hyouji::StackChildren() {
  // Each call lifts its window to the very top, so the last one wins and the status bar has to
  // follow the pages.
  for (const Page& page : pages_) {
    SetWindowPos(page.hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  SetWindowPos(status_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Hyouji::CreateStatusBar() {
  status_ = CreateWindowExW(0, STATUSCLASSNAMEW, nullptr, WS_CHILD | WS_VISIBLE | CCS_BOTTOM, 0,
                            0, 0, 0, hwnd_,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_STATUSBAR1)),
                            instance_, nullptr);
  SendMessageW(status_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  // Both stored strings are still empty, so this first call lays out the parts and shows the date
  // and time without waiting for the timer.
  UpdateClock();
  SetTimer(hwnd_, kClockTimer, 1000, nullptr);
}

bool Hyouji::CreateEmbeddedControls(std::wstring* failure) {
  controlFrame_ = new ControlFrame(hwnd_);
  size_t site = 0;
  for (const ControlClass& control : kControlClasses) {
    EmbeddedControl embedded;
    HWND container = nullptr;
    RECT position = {};
    // Only controls placed on the controls tab use up a site, in table order. The others, and
    // those left when the sites run out, are created with a null container and an empty rectangle.
    if (control.placement == Placement::ControlsTab && site < controlSites_.size()) {
      container = pages_[1].hwnd;
      position = controlSites_[site++];
    }
    const HRESULT result = embedded.Create(control.progId, controlFrame_, container, position);
    if (FAILED(result)) {
      // Room for "0x", eight digits and the terminator, as in 0x80040154 for a class that is not
      // registered.
      wchar_t code[16];
      wsprintfW(code, L"0x%08lX", static_cast<unsigned long>(result));
      *failure = LoadFailureText(PlatformMessage(result)) + L"\r\n\r\n" + control.name + L" (" +
                 control.progId + L"): " + code;
      // Controls created so far stay in controls_; they are closed by the destructor when Load
      // drops the window.
      return false;
    }
    controls_.push_back(std::move(embedded));
  }
  return true;
}

void Hyouji::CheckRuntimeFiles(const std::wstring& driveRoot) {
  // Control ids count from 1 and the table from 0: row 18 is kRuntimeFiles[17], on pages_[3]. The
  // name looked up is the one in the row's text box, not the table entry.
  for (int n = 1; n <= kRuntimeFileCount; ++n) {
    HWND textBox = GetDlgItem(pages_[kRuntimeFiles[n - 1].page].hwnd, IDC_TEXT_BASE + n);
    HWND label = GetDlgItem(pages_[kRuntimeFiles[n - 1].page].hwnd, IDC_LABEL_BASE + n);
    wchar_t name[MAX_PATH] = {};
    GetWindowTextW(textBox, name, MAX_PATH);
    SetWindowTextW(label, CheckRuntimeFile(name, driveRoot).c_str());
  }
}

void Hyouji::Show(int showCommand) {
  // Set before the window appears, so that from now on its destruction ends the message loop.
  shown_ = true;
  ShowWindow(hwnd_, showCommand);
  UpdateWindow(hwnd_);
}

void Hyouji::ShowPage(int index) {
  // TCM_SETCURSEL sends no TCN_SELCHANGE, so calling this from OnNotify does not loop.
  SendMessageW(tab_, TCM_SETCURSEL, index, 0);
  for (int i = 0; i < 5; ++i) ShowWindow(pages_[i].hwnd, i == index ? SW_SHOW : SW_HIDE);
}

void Hyouji::UpdateClock() {
  std::wstring date = FormatNow(true), time = FormatNow(false);
  // The timer fires each second but the time shows no seconds, so most ticks stop here and nothing
  // is redrawn.
  if (date == date_ && time == time_) return;
  // Only a change in length moves the parts, as from "9:59" to "10:00". The new strings are stored
  // first because LayoutStatusParts measures the members.
  const bool widthsChange = date.size() != date_.size() || time.size() != time_.size();
  date_ = std::move(date);
  time_ = std::move(time);
  if (widthsChange) LayoutStatusParts();
  SendMessageW(status_, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(L""));
  SendMessageW(status_, SB_SETTEXTW, 1, reinterpret_cast<LPARAM>(date_.c_str()));
  SendMessageW(status_, SB_SETTEXTW, 2, reinterpret_cast<LPARAM>(time_.c_str()));
}

void Hyouji::LayoutStatusParts() {
  RECT client;
  GetClientRect(hwnd_, &client);
  const int padding = twips_.X(240);
  const int timeWidth = TextWidth(status_, time_) + padding;
  const int dateWidth = TextWidth(status_, date_) + padding;
  // Right edges of the three parts, with -1 for the end of the bar. A client width of 477, a time
  // of 45 and a date of 90 give 342, 432 and -1.
  int edges[3] = {client.right - timeWidth - dateWidth, client.right - timeWidth, -1};
  SendMessageW(status_, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges));
}

void Hyouji::EndProgram() {
  KillTimer(hwnd_, kClockTimer);
  // The controls are closed while their container windows still exist. DestroyWindow then clears
  // hwnd_ through WM_NCDESTROY, so nothing after it may use the handle.
  controls_.clear();
  DestroyWindow(hwnd_);
}

LRESULT Hyouji::OnNotify(NMHDR* header) {
  if (header->hwndFrom == tab_ && header->code == TCN_SELCHANGE) {
    ShowPage(static_cast<int>(SendMessageW(tab_, TCM_GETCURSEL, 0, 0)));
    return 0;
  }
  // The tip may be asked for by the tool bar here or by its tooltip control below, and both get
  // the same text.
  if (header->code == TBN_GETINFOTIPW) {
    auto* tip = reinterpret_cast<NMTBGETINFOTIPW*>(header);
    if (tip->iItem == IDT_BUTTON2 && tip->pszText && tip->cchTextMax > 0) {
      // Cuts the text to the buffer given and always terminates it.
      lstrcpynW(tip->pszText, text::kToolbarExitTip, tip->cchTextMax);
    }
    return 0;
  }
  if (header->code == TTN_GETDISPINFOW && header->idFrom == IDT_BUTTON2) {
    // Only the pointer is handed over, so the text must outlive the tip.
    reinterpret_cast<NMTTDISPINFOW*>(header)->lpszText =
        const_cast<wchar_t*>(text::kToolbarExitTip);
    return 0;
  }
  return 0;
}

LRESULT Hyouji::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      // Only the id counts, so menu items, tool bar and button share these cases.
      switch (LOWORD(wParam)) {
        case IDM_ENDME:
        case IDT_BUTTON2:
        case IDC_COMMAND1:
          EndProgram();
          return 0;
        case IDM_VERME:
          ShowCopyDialog(instance_, hwnd_, twips_);
          return 0;
        default:
          break;  // the other tool-bar button and the controls do nothing
      }
      break;
    case WM_NOTIFY:
      return OnNotify(reinterpret_cast<NMHDR*>(lParam));
    case WM_SIZE:
      // WM_SIZE also arrives during creation, before the bars exist.
      if (toolbar_) SendMessageW(toolbar_, TB_AUTOSIZE, 0, 0);
      if (status_) {
        // The status bar refits itself to its parent when sent WM_SIZE, whatever the values. Its
        // parts are then set again, because their edges depend on the client width.
        SendMessageW(status_, WM_SIZE, 0, 0);
        LayoutStatusParts();
      }
      return 0;
    case WM_TIMER:
      if (wParam == kClockTimer) UpdateClock();
      return 0;
    case WM_DESTROY:
      KillTimer(hwnd_, kClockTimer);
      // A window that never opened must not end the message loop of the failure box.
      if (shown_) PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY: {
      // This is the window's last message. Clearing the member keeps the destructor from
      // destroying the window twice, and the local copy serves the calls that remain.
      HWND hwnd = std::exchange(hwnd_, nullptr);
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    default:
      break;
  }
  return DefWindowProcW(hwnd_, message, wParam, lParam);
}

LRESULT CALLBACK Hyouji::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    auto* self = static_cast<Hyouji*>(create->lpCreateParams);
    // CreateWindowExW has not returned yet, but HandleMessage already needs the handle for default
    // processing.
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<Hyouji*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // Covers messages that come before WM_NCCREATE and those after the user data is cleared.
  if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
  return self->HandleMessage(message, wParam, lParam);
}

}  // namespace pendral
