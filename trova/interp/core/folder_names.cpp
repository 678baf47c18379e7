/*
 * Turns an upper-case name into a folder path, the program's name or a marker text between double
 * underscores, trying them in that order; an empty result means the name is not known here.
 */
#include "trova/interp/core/folder_names.h"

#include "trova/common/paths.h"
#include "trova/interp/base/folder_paths.h"
#include "trova/interp/core/script.h"

namespace trova {
namespace {

// The main window's caption; a built executable reports it as a program file name.
std::wstring ProgramName(const TUScript& s) {
  return ExeMode ? s.OwnWindowTitles[1] + L".EXE" : s.OwnWindowTitles[1];
}

}  // namespace

std::wstring GetFolderOrSpecialName(const TUScript& s, const std::wstring& name) {
  if (!name.starts_with(L"GET_")) return name == L"EMPTYPARAM" ? L"__EMPTYPARAM__" : L"";
  // An empty path counts as no folder, and the search goes on.
  if (std::wstring folder = GetFolderName(name, s.ExecutablePath); !folder.empty()) return folder;
  if (name == L"GET_TROVA_NAME") return ProgramName(s);
  static const wchar_t* const kSpecial[] = {
      L"GET_ACTIVE_WIN",   L"GET_FROMPOINT_WIN", L"GET_FROMPOINT_OBJ", L"GET_LOGPRINT_WIN",
      L"GET_STOPFORM_WIN", L"GET_THISTROVA_WIN", L"GET_FUKIDASI_WIN",  L"GET_FORM_WIN",
      L"GET_FORM_WIN2",    L"GET_SCHEDULE_WIN",  L"GET_MENU_HND",      L"GET_SYSMENU_HND"};
  // GET_FORM_WIN becomes __GET_FORM_WIN__.
  for (const wchar_t* special : kSpecial)
    if (name == special) return L"__" + name + L"__";
  // An alias: both balloon names give one marker, so code testing for it needs a single
  // comparison.
  if (name == L"GET_BALLOON_WIN") return L"__GET_FUKIDASI_WIN__";
  return std::wstring();
}

}  // namespace trova
