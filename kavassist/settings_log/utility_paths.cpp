// The settings dialog's path boxes: browsing, icons and dropped files.
#include <windows.h>
#include <shellapi.h>

#include "kavassist/forms/file_drop.h"
#include "kavassist/settings_log/file_dialogs.h"
#include "kavassist/settings_log/frm_utility.h"
#include "kavassist/settings_log/path_drop.h"
#include "kavassist/settings_log/settings_values.h"
#include "kavassist/settings_log/utility_texts.h"

namespace kav::settings {
namespace {

// Says which boxes get their icon redrawn after a drop. Boxes 1 and 5 hold folders, and 3 and 7
// are left out as well.
bool DrawsIcon(int box) { return box == 0 || box == 2 || box == 4 || box == 6; }

// The caption of the frame that holds a control.
std::wstring FrameCaption(HWND control) {
  // This works because each path box is a direct child of its captioned frame; another window
  // between them would change the dialog title.
  HWND frame = GetParent(control);
  wchar_t caption[256] = {};
  GetWindowTextW(frame, caption, 256);
  return caption;
}

}  // namespace

// The icon stays null for an empty or missing path, so the picture loses its old icon instead of
// showing one for a different file.
void frmUtility::DrawIcon(int box) {
  HICON icon = nullptr;
  const std::wstring path = Text1[box].Text();
  if (!path.empty() && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
    ExtractIconExW(path.c_str(), 0, &icon, nullptr, 1);
  }
  Picture1[box].SetIcon(icon);
}

void frmUtility::Browse(int box) {
  if (box == 1 || box == 5) {
    const std::wstring folder = BrowseFolder(Handle(), text::kFolderTitle, L"");
    // An empty result, such as after a cancel, leaves the old path in place.
    if (!folder.empty()) Text1[box].SetText(folder);
    return;
  }
  // The filter is a list of null-separated pairs ended by a second null. The nulls are added as
  // characters because a plain literal would be cut at the first one, and the string's own
  // terminator supplies the last.
  const std::wstring filter = std::wstring(text::kAllFilesFilter) + L'\0' + L"*.*" + L'\0';
  const std::wstring path = SelectFileName(Handle(), FrameCaption(Text1[box].Handle()),
                                           Settings().ProgramFolder + L"\\", filter);
  if (path.empty()) return;
  Text1[box].SetText(path);
  DrawIcon(box);
}

void frmUtility::DropPath(int box, const std::wstring& path, bool onTextBox) {
  // The text is set before the icon is drawn, because DrawIcon reads the path back from the box.
  Text1[box].SetText(DroppedPathFor(box, FileDrag(path), onTextBox));
  if (DrawsIcon(box)) DrawIcon(box);
}

void frmUtility::AcceptDrops() {
  for (int box = 0; box <= 7; ++box) {
    // The box number is captured by value, as the loop variable is gone when a drop arrives. Only
    // the first of several dropped files is used.
    forms::AcceptFileDrops(Text1[box].Handle(), [this, box](const std::vector<std::wstring>& paths) {
      DropPath(box, paths.front(), true);
    });
    forms::AcceptFileDrops(Picture1[box].Handle(), [this, box](const std::vector<std::wstring>& paths) {
      DropPath(box, paths.front(), false);
    });
  }
}

}  // namespace kav::settings
