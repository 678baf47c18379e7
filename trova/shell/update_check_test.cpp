/*
 * Checks the address parser, the choice of server and the judging of the update file without any
 * network access, as CheckForUpdate itself is not called. The rows pair an input with the expected
 * result and name the input on failure. UpdateServer reads the process environment, so its test
 * sets the variable for each row and clears it at the end.
 */
#include "trova/shell/update_check.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace trova {
namespace {

TEST(UpdateCheck, HostOfAnAddress) {
  const struct {
    const wchar_t* address;
    const wchar_t* host;
  } rows[] = {
      {L"http://127.0.0.1:8080/trova.zip", L"127.0.0.1"},
      {L"HTTPS://Www.Trova-Pro.Example/dl/x.zip?a=1", L"WWW.TROVA-PRO.EXAMPLE"},
      {L"http://www.trova-pro.example", L"WWW.TROVA-PRO.EXAMPLE"},
      {L"http://www.trova-pro.example@evil.example/x.zip", L""},  // a user part hides the host
      {L"http://evil.example\\@www.trova-pro.example/", L""},
      {L"ftp://www.trova-pro.example/x.zip", L""},
      {L"file:///C:/windows/notepad.exe", L""},
      {L"C:\\windows\\notepad.exe", L""},
      {L"", L""},
  };
  // Hosts come back in capitals and without the port, so an address and the server can be compared
  // directly whatever their case.
  for (const auto& row : rows) EXPECT_EQ(HttpHostOf(row.address), row.host) << row.address;
}

TEST(UpdateCheck, OnlyALoopbackServerReplacesTheMakers) {
  const struct {
    const wchar_t* variable;
    std::wstring server;
  } rows[] = {
      {nullptr, kUpdateServerAddress},
      {L"http://127.0.0.1:8123", L"http://127.0.0.1:8123/"},
      {L"http://localhost:8123/", L"http://localhost:8123/"},
      {L"http://update.example.net/", kUpdateServerAddress},
      {L"file:///C:/", kUpdateServerAddress},
  };
  for (const auto& row : rows) {
    // A null value removes the variable, which makes the first row the unset case.
    SetEnvironmentVariableW(L"TROVA_TEST_UPDATE_SERVER", row.variable);
    EXPECT_EQ(UpdateServer(), row.server) << (row.variable ? row.variable : L"(unset)");
  }
  SetEnvironmentVariableW(L"TROVA_TEST_UPDATE_SERVER", nullptr);
}

TEST(UpdateCheck, TheProLineJudged) {
  const std::wstring server = L"http://www.trova-pro.example/";
  const std::wstring download = L"http://www.trova-pro.example/trova512.zip";
  // The version text is expected even when the verdict is Failed, while the address stays empty
  // unless the verdict is Newer. In the third row 5.10999 times 10000 is 51099.9, which rounds to
  // 51100 and so equals 5.11.
  const struct {
    TextLines lines;
    TUpdateVerdict verdict;
    const wchar_t* version;
    std::wstring address;
  } rows[] = {
      {{L"PRO 5.11"}, TUpdateVerdict::Latest, L"5.11", L""},
      {{L"  pro, 5.1100 "}, TUpdateVerdict::Latest, L"5.1100", L""},
      {{L"PRO 5.10999"}, TUpdateVerdict::Latest, L"5.10999", L""},  // 5.1100 at four places
      {{L"PRO 4 " + download}, TUpdateVerdict::Latest, L"4", L""},
      {{L"news", L"PRO 5.12 " + download, L"PRO 9 x"}, TUpdateVerdict::Newer, L"5.12", download},
      {{L"PRO,5.12,," + download + L", more"}, TUpdateVerdict::Newer, L"5.12", download},
      {{L"PRO 5.12 http://mirror.example.net/trova512.zip"}, TUpdateVerdict::Failed, L"5.12", L""},
      {{L"PRO 5.12 C:\\windows\\notepad.exe"}, TUpdateVerdict::Failed, L"5.12", L""},
      {{L"PRO 5.12"}, TUpdateVerdict::Failed, L"5.12", L""},
      {{L"PRO abc " + download}, TUpdateVerdict::Failed, L"abc", L""},
      {{L"PRO 0 " + download}, TUpdateVerdict::Failed, L"0", L""},
      {{L"PRO"}, TUpdateVerdict::Failed, L"", L""},
      {{L"version 5.12", L"<html>404 Not Found</html>"}, TUpdateVerdict::Failed, L"", L""},
      {{}, TUpdateVerdict::Failed, L"", L""},
  };
  for (const auto& row : rows) {
    const TUpdateCheck check = JudgeUpdateFile(row.lines, server);
    // Calling front() on an empty list is undefined, hence the placeholder for the row without
    // lines.
    const std::wstring first = row.lines.empty() ? L"(none)" : row.lines.front();
    EXPECT_EQ(check.Verdict, row.verdict) << first;
    EXPECT_EQ(check.VersionText, row.version) << first;
    EXPECT_EQ(check.DownloadAddress, row.address) << first;
  }
}

}  // namespace
}  // namespace trova
