/*
 * Moves text between wide strings and files in the ANSI code page, a whole file at a time. The
 * readers load all bytes through ReadBytes before converting, and the writers convert everything
 * first and report success only if every byte was written. No state is kept between calls, and the
 * File wrapper closes the handle on every way out.
 */
#include "kavassist/forms/ansi_file.h"

#include <windows.h>

namespace kav::forms {
namespace {

// Owns a file handle.
class File {
 public:
  explicit File(HANDLE h) : h_(h) {}
  ~File() {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
  }
  // A copy would close the same handle a second time.
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  HANDLE get() const { return h_; }
  bool ok() const { return h_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE h_;
};

bool WriteLines(const std::wstring& path, const std::vector<std::wstring>& lines, bool append) {
  // Append access without general write access puts the data at the end of the file. CREATE_ALWAYS
  // empties an existing file, so writing an empty list without append leaves it at zero bytes.
  File file(CreateFileW(path.c_str(), append ? FILE_APPEND_DATA : GENERIC_WRITE, FILE_SHARE_READ,
                        nullptr, append ? OPEN_ALWAYS : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                        nullptr));
  if (!file.ok()) return false;
  std::string bytes;
  for (const std::wstring& line : lines) bytes += ToAnsi(line) + "\r\n";
  DWORD written = 0;
  return WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

}  // namespace

std::string ToAnsi(const std::wstring& text) {
  // The conversion call treats a length of 0 as an error, so empty text is answered here.
  if (text.empty()) return {};
  // The first call only measures. Passing the length keeps the terminator out of the count and
  // lets embedded nulls through.
  const int n = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                    0, nullptr, nullptr);
  std::string bytes(n, '\0');
  WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n,
                      nullptr, nullptr);
  return bytes;
}

std::wstring FromAnsi(const std::string& bytes) {
  if (bytes.empty()) return {};
  const int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()),
                                    nullptr, 0);
  std::wstring text(n, L'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), n);
  return text;
}

namespace {

bool ReadBytes(const std::wstring& path, std::string* bytes) {
  // Sharing for writing lets the file be read while another program still has it open for writing.
  File file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.ok()) return false;
  LARGE_INTEGER size = {};
  // The limit is the largest int, since the conversion takes its length as an int.
  if (!GetFileSizeEx(file.get(), &size) || size.QuadPart > 0x7FFFFFFF) return false;
  bytes->assign(static_cast<size_t>(size.QuadPart), '\0');
  DWORD read = 0;
  if (!bytes->empty() &&
      !ReadFile(file.get(), bytes->data(), static_cast<DWORD>(bytes->size()), &read, nullptr)) {
    return false;
  }
  // If the file shrank after it was measured, the unread tail is cut off.
  bytes->resize(read);
  return true;
}

}  // namespace

bool ReadAnsiText(const std::wstring& path, std::wstring* text) {
  std::string bytes;
  if (!ReadBytes(path, &bytes)) return false;
  *text = FromAnsi(bytes);
  return true;
}

bool WriteAnsiText(const std::wstring& path, const std::wstring& text) {
  File file(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.ok()) return false;
  const std::string bytes = ToAnsi(text);
  DWORD written = 0;
  return WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

bool ReadAnsiLines(const std::wstring& path, std::vector<std::wstring>* lines) {
  std::string bytes;
  if (!ReadBytes(path, &bytes)) return false;
  // Cleared only after a successful read, so a failure leaves the caller's lines untouched.
  lines->clear();
  size_t start = 0;
  // For "a\r\n", end is 2 and stop is 1, giving "a"; start then becomes 3, the size, so the final
  // line end adds no empty line.
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    size_t stop = end;
    if (stop > start && bytes[stop - 1] == '\r') --stop;
    lines->push_back(FromAnsi(bytes.substr(start, stop - start)));
    start = end + 1;
  }
  return true;
}

bool WriteAnsiLines(const std::wstring& path, const std::vector<std::wstring>& lines) {
  return WriteLines(path, lines, false);
}

bool AppendAnsiLines(const std::wstring& path, const std::vector<std::wstring>& lines) {
  return WriteLines(path, lines, true);
}

}  // namespace kav::forms
