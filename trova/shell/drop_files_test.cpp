// Files dropped on the main window, as the shell hands them over (a DROPFILES block in
// WM_DROPFILES); shortcuts made with the shell's own link object.
#include <gtest/gtest.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "trova/interp/host/log_file.h"
#include "trova/shell/shell_link.h"
#include "trova/shell/shell_test_support.h"

namespace trova {
namespace {

// The drop block the shell would send for these files (released by the receiver).
HDROP DropBlock(const std::vector<std::wstring>& files) {
  std::wstring names;
  for (const auto& f : files) names += f + L'\0';
  // The list ends with an empty name: one file "a" becomes a, NUL, NUL.
  names += L'\0';
  const size_t size = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
  // GHND gives movable, zeroed memory, so the drop point and fNC stay 0 without being set.
  HGLOBAL memory = GlobalAlloc(GHND, size);
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  // Byte offset from the start of the block to the first name; fWide marks the names as UTF-16.
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names.data(), names.size() * sizeof(wchar_t));
  GlobalUnlock(memory);
  return static_cast<HDROP>(memory);
}

bool MakeShortcut(const std::wstring& link, const std::wstring& target, const std::wstring& arguments) {
  IShellLinkW* shell = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&shell)))) {
    return false;
  }
  IPersistFile* file = nullptr;
  // The chain stops at the first failure, so `file` may still be null below and is released only
  // when it was obtained.
  const bool saved = SUCCEEDED(shell->SetPath(target.c_str())) && SUCCEEDED(shell->SetArguments(arguments.c_str())) &&
                     SUCCEEDED(shell->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
                     SUCCEEDED(file->Save(link.c_str(), TRUE));
  if (file != nullptr) file->Release();
  shell->Release();
  return saved;
}

class DropTest : public testing::ShellWindowsTest {
 protected:
  DropTest() {
    // MakeShortcut creates a COM object, which needs COM initialised on this thread; the
    // destructor balances the call.
    CoInitialize(nullptr);
    // The log of earlier tests would come back as the first lines of this one's.
    DeleteFileW(GetLogFilePath(script_).c_str());
  }
  ~DropTest() override { CoUninitialize(); }

  void Drop(const std::wstring& file) {
    // SendMessageW returns after the window has handled the drop, so a test can look at the
    // results at once.
    SendMessageW(main_.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(DropBlock({file})), 0);
  }
  // The printed lines of the runs so far, without their time prefix.
  std::vector<std::wstring> Printed() {
    std::vector<std::wstring> lines;
    // Cuts through the first double space, which ends the prefix: "12:00  played" becomes
    // "played".
    for (const auto& line : script_.LogBuffer) lines.push_back(line.substr(line.find(L"  ") + 2));
    return lines;
  }

  // Prints its parameters before "played", so the log shows both the arguments that arrived and
  // the number of runs.
  const std::wstring script_path_ =
      WriteScript(L"dropped.TQV", "FOR p IN PARAM_STR\r\n  PRINT \"param \" + p\r\nNEXT\r\nPRINT \"played\"\r\n");
};

TEST_F(DropTest, ADroppedScriptPlays) {
  Drop(script_path_);
  EXPECT_EQ(Printed(), std::vector<std::wstring>{L"played"});
  EXPECT_EQ(main_.CurrentScript, script_path_);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(DropTest, AShortcutPlaysItsTargetWithItsArguments) {
  const std::wstring link = folder_.File(L"to the script.lnk");
  ASSERT_TRUE(MakeShortcut(link, script_path_, L"a \"b c\" -R2"));
  std::wstring path = link;
  std::wstring arguments;
  ASSERT_TRUE(ResolveShellLink(path, arguments));
  EXPECT_EQ(path, script_path_);
  // The leading blank lets OnDropFiles append the arguments directly to the path.
  EXPECT_EQ(arguments, L" a \"b c\" -R2");

  Drop(link);
  // -R2 is taken as the repeat count, not as a parameter: two runs of three lines make six.
  EXPECT_EQ(Printed(), (std::vector<std::wstring>{L"param a", L"param b c", L"played", L"param a", L"param b c",
                                                  L"played"}));
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(DropTest, AnythingButAScriptIsRefused) {
  const std::wstring text = WriteScript(L"notes.txt", "PRINT 1\r\n");
  Drop(text);
  EXPECT_EQ(boxes_, std::vector<std::wstring>{L"It is not Trova file"});
  EXPECT_TRUE(Printed().empty());
  EXPECT_TRUE(main_.CurrentScript.empty());

  std::wstring path = text;  // no shortcut: unchanged
  // Filled beforehand to show that ResolveShellLink clears it even when it returns false.
  std::wstring arguments = L"stale";
  EXPECT_FALSE(ResolveShellLink(path, arguments));
  EXPECT_EQ(path, text);
  EXPECT_TRUE(arguments.empty());
}

TEST_F(DropTest, ADropDuringARunChangesNothing) {
  const std::wstring other = WriteScript(L"other.TQV", "PRINT \"other\"\r\n");
  ASSERT_TRUE(main_.LoadScriptFile(script_path_ + L" -R3 x", false, false));
  // Set by hand, so no script really runs and Printed stays empty; the -R3 and x loaded before
  // would be lost if the drop loaded other.TQV.
  stop_.Mode = kModePlaying;
  Drop(other);
  stop_.Mode = kModeIdle;
  EXPECT_EQ(main_.CurrentScript, script_path_);
  EXPECT_EQ(main_.RepeatCount, 3);
  EXPECT_EQ(main_.ScriptParams, std::vector<std::wstring>{L"x"});
  EXPECT_TRUE(Printed().empty());
  EXPECT_TRUE(boxes_.empty());
}

}  // namespace
}  // namespace trova
