// Whether the maker's web server offers a newer version: the update file's "PRO" line
// (version and download address) judged against this program's version.
#pragma once

#include <string>

#include "trova/common/textfile.h"

namespace trova {

constexpr double kProgramVersion = 5.11;
constexpr wchar_t kBuildDate[] = L"2015-04-06";
// The maker's home page, and the web server whose root holds the update file.
extern const wchar_t kHomePageAddress[];
extern const wchar_t kUpdateServerAddress[];
constexpr wchar_t kUpdateFileName[] = L"trova_update.txt";

// The update server in use: TROVA_TEST_UPDATE_SERVER when it names an http:// server on
// 127.0.0.1 or localhost (the tests' own), else kUpdateServerAddress. Ends with "/".
std::wstring UpdateServer();

// The host of an http:// or https:// address; empty for anything else (another scheme,
// a file path, an address with a user part).
std::wstring HttpHostOf(const std::wstring& address);

enum class TUpdateVerdict { Failed, Latest, Newer };

struct TUpdateCheck {
  TUpdateVerdict Verdict = TUpdateVerdict::Failed;
  std::wstring VersionText;      // as the file writes it
  std::wstring DownloadAddress;  // set for Newer: an address on the server's own host
};

// The first line that starts with "PRO" (trimmed, any case): "PRO", the newest version
// and the download address, separated by blanks or commas. No such line, a version that
// is no number or 0, or (when newer) a download address that is not on the server's
// host: Failed.
TUpdateCheck JudgeUpdateFile(const TextLines& lines, const std::wstring& server);

// Fetches the update file afresh (the cached copy is dropped first) into the temporary
// folder, judges it and deletes the local copy.
TUpdateCheck CheckForUpdate(const std::wstring& server);

}  // namespace trova
