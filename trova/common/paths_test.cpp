/*
 * Checks path completion, the settings path, the move of an old settings file and wildcard
 * deletion, partly on text alone and partly on real files and folders. Where the result depends on
 * the machine, the expected value is built from the scratch folder, the shell's answer or the name
 * of the running executable. The settings tests change process-wide values, so they save what they
 * override and put it back at the end.
 */
#include "trova/common/paths.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include "trova/common/test_support.h"

namespace trova {
namespace {

using test::CurrentDirScope;
using test::ScratchDir;

TEST(Paths, ExpandRelativePath) {
  ScratchDir scratch;
  CreateDirectoryW((scratch / L"a").c_str(), nullptr);
  CreateDirectoryW((scratch / L"a\\b").c_str(), nullptr);
  CurrentDirScope cd(scratch / L"a\\b");
  std::wstring cur = scratch / L"a\\b";
  // ExpandRelativePath upper-cases the ASCII letters of the current directory, so the expected
  // text must do the same; 32 is the distance from "a" to "A".
  for (auto& c : cur) c = (c >= L'a' && c <= L'z') ? wchar_t(c - 32) : c;
  const std::wstring parent = cur.substr(0, cur.rfind(L'\\') + 1);
  struct Row {
    std::wstring path, result;
  };
  // The last row has its backslash inside quotes, so it counts as a bare name and is joined to the
  // current directory.
  const Row rows[] = {
      {L"x.TQV", cur + L"\\x.TQV"},
      {L".\\x.TQV", cur + L"\\x.TQV"},
      {L"./x.TQV", cur + L"\\x.TQV"},
      {L"..\\x.TQV", parent + L"x.TQV"},
      {L"../x.TQV", parent + L"x.TQV"},
      {L"D:\\abs\\x.TQV", L"D:\\abs\\x.TQV"},
      {L"\"a\\b\"", cur + L"\\\"a\\b\""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.path);
    EXPECT_EQ(ExpandRelativePath(r.path), r.result);
  }
}

TEST(Paths, ScriptNamesAndFileNames) {
  struct Row {
    const wchar_t *name, *base, *result;
  };
  // Rows with a folder of their own, such as "sub/lib", show that the base is not put in front of
  // them.
  const Row rows[] = {
      {L"lib(1,2)", L"C:\\s", L"C:\\s\\lib.TQV(1,2)"},
      {L"lib", L"C:\\s", L"C:\\s\\lib.TQV"},
      {L"lib.tqv", L"C:\\s", L"C:\\s\\lib.tqv"},
      {L"sub/lib", L"C:\\s", L"sub\\lib.TQV"},
      {L".\\lib", L"C:\\s", L"C:\\s\\lib.TQV"},
      {L"..\\lib", L"C:\\s\\t", L"C:\\s\\lib.TQV"},
      {L"D:\\x\\lib", L"C:\\s", L"D:\\x\\lib.TQV"},
      {L"lib", L"C:\\", L"C:\\lib.TQV"},
      {L"dir(x)\\lib", L"C:\\s", L"dir(x)\\lib.TQV"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(ResolveScriptName(r.name, r.base), r.result);
  }
  EXPECT_EQ(ExtractFileNameAny(L"C:\\a/b\\c.txt"), L"c.txt");
  EXPECT_EQ(ExtractFileNameAny(L"C:\\a\\\"x\\y\""), L"\"x\\y\"");
  EXPECT_EQ(ExtractFileNameAny(L"plain"), L"plain");
}

TEST(Paths, FoldersAndSettingsPath) {
  // The folder read from the profile is the one the shell gives.
  wchar_t shellFolder[MAX_PATH + 1] = {};
  ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, shellFolder, CSIDL_APPDATA, FALSE));
  EXPECT_EQ(GetAppDataDir(false), shellFolder);
  EXPECT_EQ(GetTempDirStr().back(), L'\\');
  EXPECT_FALSE(GetCurrentDirStr().empty());
  EXPECT_EQ(GetAppDataDir(true), GetAppDataDir(false) + L"\\TROVA");
  const bool savedMode = ExeMode;
  const std::wstring savedDir = ExeDir, savedName = IniName;
  // These folders need not exist, because GetIniPath only composes text.
  ExeDir = L"C:\\prog\\";
  IniName = L"X.INI";
  ExeMode = true;
  EXPECT_EQ(GetIniPath(L""), L"C:\\prog\\X.INI");
  ExeMode = false;
  EXPECT_EQ(GetIniPath(L""), GetAppDataDir(true) + L"\\X.INI");
  EXPECT_EQ(GetIniPath(L"D:\\y.ini"), L"D:\\y.ini");
  ExeMode = savedMode;
  ExeDir = savedDir;
  IniName = savedName;
}

TEST(Paths, InitCommonPathsMovesAnOldSettingsFile) {
  const bool savedMode = ExeMode;
  ExeMode = false;
  InitCommonPaths();
  wchar_t buf[MAX_PATH];
  GetModuleFileNameW(nullptr, buf, MAX_PATH);
  std::wstring exe = buf;
  EXPECT_EQ(ExeDir, exe.substr(0, exe.rfind(L'\\') + 1));
  // The name follows from the running executable, so this expects the test program to be called
  // common_test.
  EXPECT_EQ(IniName, L"common_test.INI");

  const std::wstring target = GetIniPath(L"");
  const std::wstring old = ExeDir + IniName;
  // InitCommonPaths returns early when the target exists, so it must be gone for the copy to take
  // place.
  DeleteFileW(target.c_str());
  test::WriteBytes(old, "[SET]\r\nA=1\r\n");
  InitCommonPaths();
  EXPECT_EQ(test::ReadBytes(target), "[SET]\r\nA=1\r\n");
  EXPECT_EQ(GetFileAttributesW(old.c_str()), INVALID_FILE_ATTRIBUTES) << "the old file is gone";

  test::WriteBytes(old, "newer");
  InitCommonPaths();
  EXPECT_EQ(test::ReadBytes(target), "[SET]\r\nA=1\r\n") << "an existing settings file is never overwritten";
  // The last call left the old file in place, so the test removes it itself.
  DeleteFileW(old.c_str());
  DeleteFileW(target.c_str());
  ExeMode = savedMode;
}

TEST(Paths, DeleteMatchingFiles) {
  ScratchDir scratch;
  test::WriteBytes(scratch / L"a.tmp", "1");
  test::WriteBytes(scratch / L"b.tmp", "2");
  test::WriteBytes(scratch / L"c.txt", "3");
  CreateDirectoryW((scratch / L"d.tmp").c_str(), nullptr);
  EXPECT_TRUE(DeleteMatchingFiles(scratch / L"*.tmp"));
  EXPECT_EQ(test::CountFiles(scratch.path()), 1);
  EXPECT_NE(GetFileAttributesW((scratch / L"d.tmp").c_str()), INVALID_FILE_ATTRIBUTES) << "folders stay";
  // Only the folder d.tmp still matches, and a match that is not deleted does not count.
  EXPECT_FALSE(DeleteMatchingFiles(scratch / L"*.tmp"));
}

}  // namespace
}  // namespace trova
