// Every correct script of the repository passes the checker: the test scripts that
// expect no error and the bundled sample. A false alarm here would stop a good script
// before it runs.
#include "trova/interp/run/checker_test_support.h"

#include <windows.h>

#include "trova/interp/prepare/prepare_test_support.h"

namespace trova::testing {
namespace {

// Windows form of the repository root.
std::wstring RepositoryRoot() { return InterpTestDataDir() + L"\\..\\..\\.."; }

void CollectScripts(const std::wstring& folder, std::vector<std::wstring>& scripts) {
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = data.cFileName;
    if (name == L"." || name == L"..") continue;
    const std::wstring path = folder + L"\\" + name;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      CollectScripts(path, scripts);
    } else if (name.size() > 4 && _wcsicmp(name.c_str() + name.size() - 4, L".tqv") == 0) {
      scripts.push_back(path);
    }
  } while (FindNextFileW(find, &data));
  FindClose(find);
}

bool ExpectsAnError(const std::wstring& path) {
  return ReadBytes(path).find("// expect error:") != std::string::npos;
}

std::wstring FolderOf(const std::wstring& path) { return path.substr(0, path.find_last_of(L'\\')); }

TEST(CheckerCorpus, CorrectScriptsPass) {
  const std::wstring root = RepositoryRoot();
  std::vector<std::wstring> scripts;
  CollectScripts(root + L"\\tests\\scripts", scripts);
  scripts.push_back(root + L"\\samples\\tour.tqv");
  const CurrentDirScope keep;
  int checked = 0;
  for (const std::wstring& path : scripts) {
    if (ExpectsAnError(path)) continue;
    // Includes resolve against the folder the script is played from.
    SetCurrentDirectoryW(FolderOf(path).c_str());
    TUScript s;
    const CheckOutcome o = CheckLines(s, {}, path);
    EXPECT_TRUE(o.prepared) << ToUtf8(path) << ": " << ToUtf8(o.First());
    EXPECT_TRUE(o.reports.empty()) << ToUtf8(path) << ": " << ToUtf8(o.First());
    ++checked;
  }
  EXPECT_GE(checked, 3);
}

}  // namespace
}  // namespace trova::testing
