/*
 * Reads and edits settings files as whole lists of lines. The public functions turn the file name
 * into a path, take that file's lock, load the lines, then search them with FindIniEntry or change
 * them with SetIniEntry; the writers save the complete list back. Both list functions trim lines
 * before comparing and act on the first section with a matching name. The two file calls return
 * true on failure, which is why the writers negate the result of SaveTextFile.
 */
#include "trova/common/ini.h"

#include <windows.h>

#include <memory>
#include <mutex>
#include <unordered_map>

#include "trova/common/app_messages.h"
#include "trova/common/paths.h"
#include "trova/common/strconv.h"
#include "trova/common/text_routines.h"

namespace trova {

namespace {

// The length test keeps a lone bracket from serving as both ends; "[]" does pass, as a header with
// an empty name.
bool IsHeader(std::wstring_view trimmed) {
  return trimmed.size() >= 2 && trimmed.front() == L'[' && trimmed.back() == L']';
}

std::wstring_view HeaderName(std::wstring_view trimmed) {
  return TrimView(trimmed.substr(1, trimmed.size() - 2));
}

// A line without an equals sign is a key as a whole, with an empty value.
std::wstring_view EntryKey(std::wstring_view trimmed) {
  const size_t eq = trimmed.find(L'=');
  return TrimView(eq == std::wstring_view::npos ? trimmed : trimmed.substr(0, eq));
}

// Only the first equals sign separates, so "a = b=c" has the value "b=c".
std::wstring_view EntryValue(std::wstring_view trimmed) {
  const size_t eq = trimmed.find(L'=');
  return eq == std::wstring_view::npos ? std::wstring_view() : TrimView(trimmed.substr(eq + 1));
}

// One lock per settings file, by normalised full path.
std::mutex& FileLock(const std::wstring& path) {
  // mapLock covers just the lookup, not the file work. The mutexes sit behind unique_ptr and are
  // not erased, so a returned reference stays valid when the map grows.
  static std::mutex mapLock;
  static std::unordered_map<std::wstring, std::unique_ptr<std::mutex>> locks;
  wchar_t buf[MAX_PATH * 4];
  const DWORD n = GetFullPathNameW(path.c_str(), DWORD(std::size(buf)), buf, nullptr);
  // When the full path cannot be formed or does not fit the buffer, the path as given serves as
  // the key.
  std::wstring key = UnicodeUpperCase(n > 0 && n < std::size(buf) ? std::wstring_view(buf, n) : path);
  std::lock_guard<std::mutex> g(mapLock);
  auto& slot = locks[key];
  if (!slot) slot = std::make_unique<std::mutex>();
  return *slot;
}

bool AllSurviveAnsi(const TextLines& lines) {
  for (const auto& l : lines)
    if (!SurvivesAnsi(l)) return false;
  return true;
}

}  // namespace

std::wstring FindIniEntry(std::wstring_view section, std::wstring_view key, const TextLines& lines,
                          bool* found) {
  if (found) *found = false;
  const auto sec = TrimView(section), k = TrimView(key);
  bool inside = false;
  for (const auto& line : lines) {
    const auto t = TrimView(line);
    if (t.empty()) continue;
    if (!inside) {
      if (IsHeader(t) && EqualsNoCaseAscii(HeaderName(t), sec)) inside = true;
      continue;
    }
    // The next header ends the search, even if a section of the same name follows later.
    if (IsHeader(t)) break;
    if (EqualsNoCaseAscii(EntryKey(t), k)) {
      if (found) *found = true;
      return std::wstring(EntryValue(t));
    }
  }
  return {};
}

void SetIniEntry(std::wstring_view section, std::wstring_view key, std::wstring_view value,
                 bool remove, TextLines& lines) {
  const std::wstring sec = TrimText(section), k = TrimText(key);
  std::wstring entry = k + L"=";
  entry.append(value);
  // An empty key together with remove means the whole section: its header and each non-blank line
  // up to the next header.
  const bool wholeSection = remove && k.empty();
  bool inside = false, found = false;
  size_t i = 0;
  while (i < lines.size()) {
    const auto t = TrimView(lines[i]);
    if (t.empty()) { ++i; continue; }
    const bool header = IsHeader(t);
    if (!inside) {
      if (header && EqualsNoCaseAscii(HeaderName(t), sec)) {
        inside = found = true;
        if (wholeSection) {
          // Erasing moves the next line to index i, so i must not advance here.
          lines.erase(lines.begin() + std::ptrdiff_t(i));
          continue;
        }
      }
      ++i;
      continue;
    }
    if (header) {
      if (remove) return;
      // After the section's last entry: above up to three blank lines before the header.
      size_t at = i;
      // With [S], a=1, four blank lines and [T], i is 6 and at stops at 3: the new entry follows
      // the first blank line and three remain before [T].
      for (int blanks = 0; blanks < 3 && at > 0 && TrimView(lines[at - 1]).empty(); ++blanks) --at;
      lines.insert(lines.begin() + std::ptrdiff_t(at), std::move(entry));
      return;
    }
    if (wholeSection) {
      lines.erase(lines.begin() + std::ptrdiff_t(i));
      continue;
    }
    if (EqualsNoCaseAscii(EntryKey(t), k)) {
      if (remove) lines.erase(lines.begin() + std::ptrdiff_t(i));
      else lines[i] = std::move(entry);
      return;
    }
    ++i;
  }
  if (remove) return;
  // The end was reached without a later header. A section that was found is the last one and gets
  // its entry at the end; otherwise the header is added first.
  if (!found) lines.push_back(L"[" + sec + L"]");
  lines.push_back(std::move(entry));
}

std::wstring ReadIniString(std::wstring_view section, std::wstring_view key, std::wstring_view file) {
  const std::wstring path = GetIniPath(file);
  std::lock_guard<std::mutex> g(FileLock(path));
  for (int attempt = 0; attempt < 3; ++attempt) {
    try {
      TextLines lines;
      int32_t encoding = 0;
      // A reported load failure gives an empty result at once; only an exception leads to another
      // attempt. A missing file leaves lines empty, so the search finds nothing.
      if (FileExists(path) && LoadTextFile(path, lines, encoding)) return {};
      return StripQuotes(FindIniEntry(section, key, lines));
    } catch (...) {
      Sleep(80);
      PumpMessages(20);
    }
  }
  return {};
}

bool WriteIniString(std::wstring_view section, std::wstring_view key, std::wstring_view value,
                    bool force, std::wstring_view file) {
  // A write that is switched off counts as success.
  if (NoIniWrite && file.empty() && !force) return true;
  try {
    const std::wstring path = GetIniPath(file);
    // Held from load to save: two threads that loaded the same lines would otherwise overwrite
    // each other's entry.
    std::lock_guard<std::mutex> g(FileLock(path));
    TextLines lines;
    int32_t encoding = kEncodingAnsi;
    if (FileExists(path) && LoadTextFile(path, lines, encoding)) return false;
    // Only ANSI files change encoding here; a file already in a Unicode encoding keeps it.
    if ((encoding == kEncodingAnsiDetect || encoding == kEncodingAnsi) &&
        (NeedsUnicode(section) || NeedsUnicode(key) || NeedsUnicode(value)))
      encoding = kEncodingUtf8;
    if (encoding == kEncodingAnsiDetect) encoding = kEncodingAnsi;
    SetIniEntry(section, key, value, false, lines);
    // Forced ANSI must not drop a character of any line.
    if (encoding == kEncodingAnsi && !AllSurviveAnsi(lines)) encoding = kEncodingUtf8;
    return !SaveTextFile(path, lines, encoding);
  } catch (...) {
    return false;
  }
}

bool DeleteIniKey(std::wstring_view section, std::wstring_view key, std::wstring_view file) {
  try {
    const std::wstring path = GetIniPath(file);
    std::lock_guard<std::mutex> g(FileLock(path));
    // Checked first so that a deletion does not create a file.
    if (!FileExists(path)) return true;
    TextLines lines;
    int32_t encoding = 0;
    if (LoadTextFile(path, lines, encoding)) return false;
    SetIniEntry(section, key, L"", true, lines);
    if (encoding == kEncodingAnsiDetect) encoding = kEncodingAnsi;
    return !SaveTextFile(path, lines, encoding);
  } catch (...) {
    return false;
  }
}

}  // namespace trova
