/*
 * Loads text files into lines and saves them back, detecting or choosing the encoding on the way.
 * Reading goes from raw bytes through decoding to line splitting; writing joins and encodes once,
 * then tries to store the bytes. Both repeat failed attempts with short pauses, since another
 * program may hold the file briefly. A stream can keep a file locked between load and save: the
 * save then rewrites through that handle, and otherwise writes a temporary file and renames it
 * over the target. The retrying functions return true on failure, while the single-attempt helpers
 * return true on success.
 */
#include "trova/common/textfile.h"

#include <windows.h>

#include <atomic>
#include <climits>
#include <new>

#include "trova/common/app_messages.h"
#include "trova/common/strconv.h"

namespace trova {

namespace {

// Ten attempts have nine pauses between them, so a blocked file costs at least 720 ms before the
// error is reported.
constexpr int kAttempts = 10;
constexpr DWORD kRetryPauseMs = 80;

// Carries the system's error text out of ReadAllBytes; ReadTextFileOnce turns it into its error
// result.
struct AttemptError {
  std::wstring text;
};

bool HasEncodingBit(unsigned mode) { return (mode & kOpenEncodingBits) != 0; }

std::string ReadAllBytes(HANDLE h) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(h, &size)) throw AttemptError{SystemErrorText(GetLastError())};
  // An impossible size is reported as a memory shortage, which also ends the retries.
  if (size.QuadPart > LONGLONG(PTRDIFF_MAX / 2)) throw std::bad_alloc();
  std::string bytes(size_t(size.QuadPart), '\0');
  size_t got = 0;
  while (got < bytes.size()) {
    DWORD chunk = 0;
    // ReadFile takes a 32-bit count, so large files are read in pieces of at most 1 GiB.
    const DWORD want = DWORD(bytes.size() - got > 0x40000000 ? 0x40000000 : bytes.size() - got);
    if (!ReadFile(h, bytes.data() + got, want, &chunk, nullptr))
      throw AttemptError{SystemErrorText(GetLastError())};
    // The file became shorter after its size was taken; the resize below drops the unfilled rest.
    if (chunk == 0) break;
    got += chunk;
  }
  bytes.resize(got);
  return bytes;
}

bool WriteAllBytes(HANDLE h, std::string_view bytes, std::wstring& error) {
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD chunk = 0;
    const DWORD want = DWORD(bytes.size() - done > 0x40000000 ? 0x40000000 : bytes.size() - done);
    // A successful write of zero bytes counts as failure, otherwise the loop would never advance.
    if (!WriteFile(h, bytes.data() + done, want, &chunk, nullptr) || chunk == 0) {
      error = SystemErrorText(GetLastError());
      return false;
    }
    done += chunk;
  }
  return true;
}

// One reading attempt; false with `error` on failure.
bool ReadTextFileOnce(const std::wstring& path, TextLines& lines, int32_t& encoding, unsigned mode,
                      TextFileStream* stream, std::wstring& error) {
  // A handle kept from an earlier load shares nothing and would block the open below.
  if (stream) stream->close();
  const bool rw = (mode & kOpenReadWrite) != 0, enc = HasEncodingBit(mode);
  // A file opened for writing is created when missing but never cut here: its old
  // contents stay until the write that replaces them, so a run that ends before that
  // write loses nothing. Without read-write access its contents are not read.
  DWORD access = GENERIC_READ, disposition = OPEN_EXISTING;
  bool readContents = true;
  if (enc) {
    access = GENERIC_READ | GENERIC_WRITE;
    disposition = OPEN_ALWAYS;
    // With an encoding bit but no read-write bit the caller gets an empty list, although the file
    // still has its old contents.
    readContents = rw;
  }
  const bool keep = (mode & kOpenKeep) != 0;
  // A kept file shares nothing, so others cannot open it while the handle lives.
  const DWORD share = keep ? 0 : (FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
  UniqueHandle h(CreateFileW(path.c_str(), access, share, nullptr, disposition,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h) {
    error = SystemErrorText(GetLastError());
    return false;
  }
  // Cleared only after a successful open, so a failed open leaves the caller's lines and encoding
  // as they were.
  lines.clear();
  encoding = kEncodingAnsiDetect;
  try {
    if (readContents) {
      // One copy less alive at the peak: the bytes go before the lines are cut.
      const std::wstring text = DecodeText(ReadAllBytes(h.get()), encoding);
      lines = SplitLines(text);
    }
  } catch (const std::bad_alloc&) {
    // ReadTextFileRetry recognizes this wording and stops retrying, so the two texts must stay in
    // step.
    error = L"Out of memory";
    return false;
  } catch (const AttemptError& e) {
    error = e.text;
    return false;
  }
  // The stream takes over the handle and with it the lock. In the other cases the handle closes on
  // return.
  if (keep && stream) stream->adopt(std::move(h));
  return true;
}

// A negative value means no limit.
std::atomic<int64_t> inPlaceCapacity{-1};

// SetEndOfFile at `length`, within the test capacity.
bool SetFileLength(HANDLE h, int64_t length) {
  const int64_t capacity = inPlaceCapacity.load();
  if (capacity >= 0 && length > capacity) {
    // Sets the code a full disk would give, so callers report both cases alike.
    SetLastError(ERROR_DISK_FULL);
    return false;
  }
  LARGE_INTEGER at{};
  at.QuadPart = length;
  // Cuts or extends the file and leaves the file pointer at the new end, so a caller must seek
  // back before writing from the start.
  return SetFilePointerEx(h, at, nullptr, FILE_BEGIN) && SetEndOfFile(h);
}

// The held file rewritten without giving up its lock. The room is made first, so that
// a full disk fails before any old byte is overwritten; then the bytes, the cut to the
// exact length and the flush.
bool WriteInPlace(HANDLE h, std::string_view bytes, std::wstring& error) {
  const auto fail = [&] {
    error = SystemErrorText(GetLastError());
    return false;
  };
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(h, &size)) return fail();
  const int64_t length = int64_t(bytes.size());
  // Only growth needs room in advance: going from 100 to 150 bytes extends first, while going from
  // 150 to 100 waits for the cut at the end.
  if (length > size.QuadPart && !SetFileLength(h, length)) {
    SetFileLength(h, size.QuadPart);  // give back what was gained
    return fail();
  }
  LARGE_INTEGER zero{};
  // Growing the file has moved the pointer to its end.
  if (!SetFilePointerEx(h, zero, nullptr, FILE_BEGIN)) return fail();
  if (!WriteAllBytes(h, bytes, error)) return false;
  // Without the cut, a shorter text would be followed by the tail of the old one.
  if (!SetFileLength(h, length) || !FlushFileBuffers(h)) return fail();
  return true;
}

bool WriteTextFileOnce(const std::wstring& path, const std::string& bytes, bool exclusive,
                       TextFileStream* stream, std::wstring& error) {
  bool ok;
  if (stream && stream->isOpen()) ok = WriteInPlace(stream->handle(), bytes, error);
  else ok = ReplaceFileContents(path, bytes, exclusive, &error);
  // Success releases the lock. After a failure the stream stays open, so the next attempt writes
  // through the same handle.
  if (ok && stream) stream->close();
  return ok;
}

// Places the temporary file beside its target, because the later rename is not allowed to copy
// across volumes. Process, thread and counter keep simultaneous writers apart, and the mask limits
// the counter to five hex digits.
std::wstring TempNameFor(const std::wstring& path) {
  static std::atomic<unsigned> counter{0};
  wchar_t suffix[64];
  swprintf(suffix, 64, L".~%lx_%lx_%x.tmp", GetCurrentProcessId(), GetCurrentThreadId(),
           counter.fetch_add(1) & 0xFFFFFu);
  return path + suffix;
}

}  // namespace

void SetInPlaceWriteCapacityForTest(int64_t bytes) { inPlaceCapacity = bytes; }

std::wstring SystemErrorText(unsigned long code) {
  wchar_t* buf = nullptr;
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                     FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, code, 0, reinterpret_cast<wchar_t*>(&buf), 0, nullptr);
  // System messages end with a line break, which the trimming removes. A code without a message
  // gives its number instead.
  std::wstring s = n && buf ? TrimText(std::wstring_view(buf, n)) : L"System error " + std::to_wstring(code);
  if (buf) LocalFree(buf);
  return s;
}

bool FileExists(const std::wstring& path) noexcept {
  // A path whose attributes cannot be read counts as missing, whatever the reason.
  const DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::wstring& path) noexcept {
  const DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// CR, LF and the pair CR LF each end one line. "a\n\nb" gives three lines with an empty one in the
// middle, while "a\n" gives one, since a final break does not start another line.
TextLines SplitLines(std::wstring_view text) {
  TextLines lines;
  size_t start = 0;
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    const wchar_t c = text[i];
    if (c == L'\r' || c == L'\n') {
      lines.emplace_back(text.substr(start, i - start));
      i += (c == L'\r' && i + 1 < n && text[i + 1] == L'\n') ? 2 : 1;
      start = i;
    } else {
      ++i;
    }
  }
  if (start < n) lines.emplace_back(text.substr(start));
  return lines;
}

// Each line gets a break, the last one too, so text without a final break gains one; the 2 in the
// sum is that CR LF.
std::wstring JoinLines(const TextLines& lines) {
  size_t total = 0;
  for (const auto& l : lines) total += l.size() + 2;
  std::wstring s;
  s.reserve(total);
  for (const auto& l : lines) {
    s += l;
    s += L"\r\n";
  }
  return s;
}

// Byte order marks are tested first, then UTF-8 by content, and ANSI is what remains.
std::wstring DecodeText(std::string_view bytes, int32_t& encoding) {
  encoding = kEncodingAnsiDetect;
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  if (bytes.size() >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
    // A file holding only a byte order mark yields no text and keeps the detect value, so its mark
    // is not remembered.
    if (bytes.size() == 2) return {};
    // An odd last byte is ignored: 7 bytes give (7 - 2) / 2 = 2 units.
    const size_t units = (bytes.size() - 2) / 2;
    std::wstring text(units, L'\0');
    for (size_t i = 0; i < units; ++i) text[i] = wchar_t(b[2 + 2 * i] | (b[3 + 2 * i] << 8));
    encoding = kEncodingUtf16Le;
    return text;
  }
  if (bytes.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
    if (bytes.size() == 3) return {};
    encoding = kEncodingUtf8Bom;
    return Utf8ToWide(bytes.substr(3));
  }
  if (bytes.empty()) return {};
  // Plain ASCII has no multi-byte sequence and therefore falls through to ANSI.
  if (IsMultiByteUtf8(bytes)) {
    encoding = kEncodingUtf8;
    return Utf8ToWide(bytes);
  }
  return AnsiToWide(bytes);
}

std::string EncodeText(std::wstring_view text, int32_t encoding, int32_t* written) {
  // Anything but the four fixed encodings, the detect value included, lets the text decide. A
  // fixed encoding is used as asked, even if ANSI cannot hold every character.
  if (encoding != kEncodingAnsi && encoding != kEncodingUtf8 && encoding != kEncodingUtf8Bom &&
      encoding != kEncodingUtf16Le) {
    // On a Japanese system the yen sign is the backslash byte: count it as one.
    if (IsJapaneseCodePage() && text.find(L'\u00A5') != std::wstring_view::npos) {
      std::wstring probe(text);
      for (auto& c : probe)
        if (c == L'\u00A5') c = L'\\';
      if (SurvivesAnsi(probe)) {
        if (written) *written = kEncodingAnsi;
        return WideToAnsi(probe);
      }
      // UTF-8 can hold the yen sign, so the original text is encoded and not the probe.
      encoding = kEncodingUtf8;
    } else {
      // ANSI is preferred while it loses nothing; the fallback is UTF-8 without a mark.
      encoding = SurvivesAnsi(text) ? kEncodingAnsi : kEncodingUtf8;
    }
  }
  if (written) *written = encoding;
  std::string out;
  switch (encoding) {
    case kEncodingUtf16Le: {
      out.resize(2 + text.size() * 2);
      out[0] = char(0xFF);
      out[1] = char(0xFE);
      for (size_t i = 0; i < text.size(); ++i) {
        out[2 + 2 * i] = char(text[i] & 0xFF);
        out[3 + 2 * i] = char(text[i] >> 8);
      }
      break;
    }
    case kEncodingUtf8Bom:
      out = "\xEF\xBB\xBF" + WideToUtf8(text);
      break;
    case kEncodingUtf8:
      out = WideToUtf8(text);
      break;
    default:
      out = WideToAnsi(text);
      break;
  }
  return out;
}

// Writes the complete bytes to a new file and then renames it, so a failed write leaves the old
// contents in place.
bool ReplaceFileContents(const std::wstring& path, std::string_view bytes, bool exclusive,
                         std::wstring* error) {
  std::wstring err;
  const std::wstring temp = TempNameFor(path);
  // A hidden or system file stays so.
  DWORD attrs = FILE_ATTRIBUTE_NORMAL;
  const DWORD old = GetFileAttributesW(path.c_str());
  if (old != INVALID_FILE_ATTRIBUTES) {
    if (old & FILE_ATTRIBUTE_DIRECTORY) {
      if (error) *error = SystemErrorText(ERROR_ACCESS_DENIED);
      return false;
    }
    attrs = old & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
    if (!attrs) attrs = FILE_ATTRIBUTE_NORMAL;
  }
  {
    // CREATE_NEW fails rather than overwrite a file that happens to have this name. The block
    // closes the handle before the move, which could not rename the file while it is open without
    // delete sharing.
    UniqueHandle h(CreateFileW(temp.c_str(), GENERIC_WRITE, exclusive ? 0 : FILE_SHARE_READ, nullptr,
                               CREATE_NEW, attrs, nullptr));
    if (!h) {
      if (error) *error = SystemErrorText(GetLastError());
      return false;
    }
    if (!WriteAllBytes(h.get(), bytes, err)) {
      // The open handle does not share deletion, so it must close before the file can be deleted.
      h.reset();
      DeleteFileW(temp.c_str());
      if (error) *error = err;
      return false;
    }
  }
  if (!MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    // Saved at once, because DeleteFileW may change the last error.
    const DWORD code = GetLastError();
    DeleteFileW(temp.c_str());
    if (error) *error = SystemErrorText(code);
    return false;
  }
  return true;
}

bool ReadTextFileRetry(const std::wstring& path, TextLines& lines, int32_t& encoding,
                       unsigned mode, TextFileStream* stream, std::wstring* error) {
  std::wstring err;
  if (!FileExists(path)) {
    // A missing file is an error unless the mode both keeps the file and has an encoding bit; then
    // a single attempt creates it.
    if (!((mode & kOpenKeep) && HasEncodingBit(mode))) {
      if (stream) stream->close();
      if (error) *error = SystemErrorText(ERROR_FILE_NOT_FOUND);
      return true;
    }
    const bool ok = ReadTextFileOnce(path, lines, encoding, mode, stream, err);
    if (error) *error = err;
    return !ok;
  }
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (ReadTextFileOnce(path, lines, encoding, mode, stream, err)) {
      if (error) error->clear();
      return false;
    }
    // Waiting does not cure a memory shortage, so the user is told and the loop ends early.
    if (AsciiUpperCase(err).find(L"OUT OF MEMORY") != std::wstring::npos) {
      MsgBox(nullptr, L"File: Out Of Memory", MB_OK | MB_ICONERROR, L"");
      break;
    }
    if (attempt + 1 < kAttempts) {
      Sleep(kRetryPauseMs);
      PumpMessages(20);
    }
  }
  if (error) *error = err;
  return true;
}

// Mode 0 opens for reading only, creates nothing and holds no lock afterwards. True means failure.
bool LoadTextFile(const std::wstring& path, TextLines& lines, int32_t& encoding) {
  TextFileStream privateStream;
  return ReadTextFileRetry(path, lines, encoding, 0, &privateStream);
}

bool WriteTextFileRetry(const std::wstring& path, const TextLines& lines, int32_t encoding,
                        bool exclusive, bool dropFinalLineBreak, TextFileStream* stream,
                        std::wstring* error) {
  std::wstring err;
  std::string bytes;
  try {
    int32_t used = encoding;
    // Encoding happens once, before the loop; `used` receives the encoding really chosen, which
    // the cut below depends on.
    bytes = EncodeText(JoinLines(lines), encoding, &used);
    if (dropFinalLineBreak) {
      const size_t bom = used == kEncodingUtf16Le ? 2 : (used == kEncodingUtf8Bom ? 3 : 0);
      // CR LF takes four bytes in UTF-16 and two elsewhere. The size check protects the mark: an
      // empty UTF-16 text is 2 bytes, less than 2 + 4, and stays whole.
      const size_t cut = used == kEncodingUtf16Le ? 4 : 2;
      if (bytes.size() >= bom + cut) bytes.erase(bytes.size() - cut);
    }
  } catch (const std::bad_alloc&) {
    if (error) *error = L"Out of memory";
    return true;
  }
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (WriteTextFileOnce(path, bytes, exclusive, stream, err)) {
      PumpMessages(10);
      if (error) error->clear();
      return false;
    }
    if (attempt + 1 < kAttempts) {
      Sleep(kRetryPauseMs);
      PumpMessages(20);
    }
  }
  if (error) *error = err;
  return true;
}

// Keeps the final line break and lets others read the temporary file during the write. True means
// failure.
bool SaveTextFile(const std::wstring& path, const TextLines& lines, int32_t encoding) {
  TextFileStream privateStream;
  return WriteTextFileRetry(path, lines, encoding, false, false, &privateStream);
}

}  // namespace trova
