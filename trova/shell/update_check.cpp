/*
 * Finds out whether a newer version is offered, by fetching a small text file and judging its
 * first PRO line. CheckForUpdate downloads to the temporary folder, loads the lines and hands them
 * to JudgeUpdateFile, which cuts the line into fields and compares hosts through HttpHostOf. The
 * verdict starts out as Failed and is changed only once the version has been compared, so giving
 * up at an earlier step reports Failed.
 */
#include "trova/shell/update_check.h"

#include <windows.h>
#include <urlmon.h>
#include <wininet.h>

#include <cmath>

#include "trova/common/numbers.h"
#include "trova/common/paths.h"
#include "trova/common/strconv.h"

namespace trova {

const wchar_t kHomePageAddress[] = L"http://www.trova-pro.example/";
const wchar_t kUpdateServerAddress[] = L"http://www.trova-pro.example/";

namespace {

// The next field of a text whose fields are separated by blanks or commas.
std::wstring CutField(std::wstring& rest) {
  // Leading separators are skipped, so a run of them counts as one: from ",5.12,,x" the field is
  // 5.12, and ",,x" stays in rest for the next call.
  const size_t start = rest.find_first_not_of(L" ,\t");
  if (start == std::wstring::npos) {
    rest.clear();
    return {};
  }
  const size_t end = rest.find_first_of(L" ,\t", start);
  std::wstring field = rest.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
  rest = end == std::wstring::npos ? std::wstring() : rest.substr(end);
  return field;
}

// Rounding to four places makes 5.10999 equal to 5.11, so such a difference does not count as a
// version step.
double RoundedVersion(double version) { return std::round(version * 10000.0) / 10000.0; }

}  // namespace

std::wstring UpdateServer() {
  wchar_t value[512] = {};
  const DWORD n = GetEnvironmentVariableW(L"TROVA_TEST_UPDATE_SERVER", value, 512);
  std::wstring server(kUpdateServerAddress);
  // Only a server on this computer: the variable cannot send the check elsewhere.
  if (n > 0 && n < 512) {
    const std::wstring host = HttpHostOf(value);
    if (host == L"127.0.0.1" || host == L"LOCALHOST") server.assign(value, n);
  }
  if (server.back() != L'/') server += L'/';
  return server;
}

std::wstring HttpHostOf(const std::wstring& address) {
  const std::wstring upper = UnicodeUpperCase(address);
  size_t start = 0;
  if (upper.rfind(L"HTTP://", 0) == 0) {
    start = 7;
  } else if (upper.rfind(L"HTTPS://", 0) == 0) {
    start = 8;
  } else {
    return {};
  }
  const size_t end = upper.find_first_of(L"/?#", start);
  const std::wstring authority = upper.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
  // Programs disagree on whether a backslash ends the host, so an address with one in this part is
  // refused like one with a user part.
  if (authority.find_first_of(L"@\\") != std::wstring::npos) return {};
  return authority.substr(0, authority.find(L':'));
}

TUpdateCheck JudgeUpdateFile(const TextLines& lines, const std::wstring& server) {
  TUpdateCheck check;
  for (const std::wstring& line : lines) {
    const std::wstring trimmed = TrimText(line);
    if (trimmed.size() < 3 || (trimmed[0] | 0x20) != L'p' || (trimmed[1] | 0x20) != L'r' ||
        (trimmed[2] | 0x20) != L'o') {
      continue;
    }
    std::wstring rest = trimmed;
    CutField(rest);  // the word PRO
    check.VersionText = CutField(rest);
    const double version = TextToNumber(check.VersionText);
    if (version == kNumberFailure || version == 0) return check;
    // Decided before the address is read, so an equal or older version needs no address.
    if (!(RoundedVersion(kProgramVersion) < RoundedVersion(version))) {
      check.Verdict = TUpdateVerdict::Latest;
      return check;
    }
    const std::wstring address = CutField(rest);
    const std::wstring host = HttpHostOf(address);
    if (host.empty() || host != HttpHostOf(server)) return check;
    check.Verdict = TUpdateVerdict::Newer;
    check.DownloadAddress = address;
    return check;
  }
  return check;
}

TUpdateCheck CheckForUpdate(const std::wstring& server) {
  const std::wstring address = server + kUpdateFileName;
  const std::wstring local = GetTempDirStr() + kUpdateFileName;
  DeleteUrlCacheEntryW(address.c_str());
  // Without this a failed download would leave an earlier file to be judged as the new answer.
  DeleteFileW(local.c_str());
  // A missing file may still arrive as the server's error page: the content decides.
  URLDownloadToFileW(nullptr, address.c_str(), local.c_str(), 0, nullptr);
  TextLines lines;
  int32_t encoding = 0;
  // A true from LoadTextFile counts as failure here.
  const bool unread = !FileExists(local) || LoadTextFile(local, lines, encoding);
  DeleteFileW(local.c_str());
  if (unread) return {};
  return JudgeUpdateFile(lines, server);
}

}  // namespace trova
