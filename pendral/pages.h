// The five pages of the tab control and what each holds. Positions are given in
// twips from the tab control's top-left corner, as the window was designed.
#pragma once

#include <windows.h>

#include <vector>

#include "pendral/twips.h"

namespace pendral {

struct Page {
  HWND hwnd = nullptr;
  POINT origin{};  // the page's top-left inside the tab control, in pixels
  Twips twips;
  bool drawsLine1 = false;

  RECT Rect(int x, int y, int width, int height) const;
  HWND Add(const wchar_t* windowClass, const wchar_t* text, DWORD style, DWORD exStyle, int id,
           int x, int y, int width, int height, HFONT font) const;
};

void RegisterPageClass(HINSTANCE instance);
// The page window shows over the tab control's display area; page is filled in place.
void CreatePage(HINSTANCE instance, HWND parent, int index, const RECT& display, POINT origin,
                Page& page);

void BuildDescriptionPage(const Page& page, HFONT blueFont);
// Returns the rectangles (page pixels) of the embedded controls, in table order.
std::vector<RECT> BuildControlsPage(const Page& page, HFONT font);
// Rows of the runtime pages; pages[2..4] receive them.
void BuildRuntimeRows(const Page pages[], HFONT font);

}  // namespace pendral
