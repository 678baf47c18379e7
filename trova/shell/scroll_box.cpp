/*
 * Implements a vertically scrolling child window that keeps its state in the window itself: the
 * line step in GWLP_USERDATA, the range, page and position in its scroll bar. The class has to be
 * registered before a box is created, and SetScrollBoxRange then supplies the content height and
 * step. Scroll bar and wheel messages are turned into a target position, which ScrollTo limits to
 * the range and applies by moving the children.
 */
#include "trova/shell/scroll_box.h"

#include <algorithm>

namespace trova {

namespace {

// A box whose step was not set, or is not positive, scrolls by 20 pixels.
int LineStep(HWND box) {
  const auto step = static_cast<int>(GetWindowLongPtrW(box, GWLP_USERDATA));
  return step > 0 ? step : 20;
}

void ScrollTo(HWND box, int position) {
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = SIF_ALL;
  GetScrollInfo(box, SB_VERT, &info);
  // The last position at which the page is still full: a content of 500 has nMax 499, and with a
  // page of 200 this gives 300. Content shorter than the page gives 0.
  const int maxPos = std::max(0, info.nMax - static_cast<int>(info.nPage) + 1);
  position = std::clamp(position, 0, maxPos);
  // Negative when scrolling down: going from 0 to 60 moves the content by -60, which is upwards.
  const int delta = info.nPos - position;
  if (delta == 0) return;
  info.fMask = SIF_POS;
  info.nPos = position;
  SetScrollInfo(box, SB_VERT, &info, TRUE);
  // The child windows really move, so their coordinates in the box shift with the position.
  ScrollWindowEx(box, 0, delta, nullptr, nullptr, nullptr, nullptr, SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
}

LRESULT CALLBACK ScrollBoxProc(HWND box, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_VSCROLL: {
      SCROLLINFO info{};
      info.cbSize = sizeof(info);
      info.fMask = SIF_ALL;
      GetScrollInfo(box, SB_VERT, &info);
      int position = info.nPos;
      switch (LOWORD(wParam)) {
        case SB_LINEUP: position -= LineStep(box); break;
        case SB_LINEDOWN: position += LineStep(box); break;
        case SB_PAGEUP: position -= static_cast<int>(info.nPage); break;
        case SB_PAGEDOWN: position += static_cast<int>(info.nPage); break;
        case SB_THUMBTRACK:
        // The position in wParam has only 16 bits; nTrackPos carries the full value.
        case SB_THUMBPOSITION: position = info.nTrackPos; break;
        case SB_TOP: position = 0; break;
        case SB_BOTTOM: position = info.nMax; break;
        default: break;
      }
      ScrollTo(box, position);
      return 0;
    }
    case WM_MOUSEWHEEL:
      // A full notch moves three lines, 60 pixels with a step of 20. Turning the wheel forward
      // gives a positive delta, hence the subtraction.
      ScrollTo(box, ScrollBoxPosition(box) - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3 * LineStep(box));
      return 0;
    case WM_COMMAND:
      return SendMessageW(GetParent(box), msg, wParam, lParam);
    default:
      return DefWindowProcW(box, msg, wParam, lParam);
  }
}

}  // namespace

void RegisterScrollBoxClass(HINSTANCE instance) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  if (GetClassInfoExW(instance, kScrollBoxClass, &wc)) return;
  wc.lpfnWndProc = &ScrollBoxProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kScrollBoxClass;
  RegisterClassExW(&wc);
}

void SetScrollBoxRange(HWND box, int contentHeight, int lineStep) {
  SetWindowLongPtrW(box, GWLP_USERDATA, lineStep);
  RECT client{};
  GetClientRect(box, &client);
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  // The range includes its end, so 500 pixels run from 0 to 499.
  info.nMax = contentHeight - 1;
  info.nPage = static_cast<UINT>(client.bottom);
  SetScrollInfo(box, SB_VERT, &info, TRUE);
}

void UpdateScrollBoxPage(HWND box) {
  RECT client{};
  GetClientRect(box, &client);
  SCROLLINFO page{};
  page.cbSize = sizeof(page);
  page.fMask = SIF_PAGE;
  page.nPage = static_cast<UINT>(client.bottom);
  SetScrollInfo(box, SB_VERT, &page, TRUE);
}

int ScrollBoxPosition(HWND box) {
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = SIF_POS;
  GetScrollInfo(box, SB_VERT, &info);
  return info.nPos;
}

HWND MakeRowControl(HWND parent, const wchar_t* cls, const wchar_t* text, DWORD style, int x, int y, int w, int h,
                    int id) {
  const HWND child = CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  // The parent is the scroll box, so the dialog whose font is wanted is one level further up.
  SendMessageW(child, WM_SETFONT, SendMessageW(GetParent(parent), WM_GETFONT, 0, 0), FALSE);
  return child;
}

}  // namespace trova
