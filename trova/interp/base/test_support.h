// Helpers of the interpreter's and the shell's unit tests: readable UTF-8 for test
// messages, raw file bytes, scratch folders, the current directory, file times and the
// smallest object a script value can hold.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <atomic>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace trova::testing {

// UTF-8 of a text for comparisons and messages. A lone surrogate keeps a form of its
// own, so two different texts never give the same bytes.
inline std::string ToUtf8(std::wstring_view w) {
  std::string out;
  out.reserve(w.size());
  for (size_t i = 0; i < w.size(); ++i) {
    uint32_t c = w[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < w.size() && w[i + 1] >= 0xDC00 && w[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (uint32_t(w[i + 1]) - 0xDC00);
      ++i;
    }
    if (c < 0x80) {
      out.push_back(char(c));
    } else if (c < 0x800) {
      out.push_back(char(0xC0 | (c >> 6)));
      out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(char(0xE0 | (c >> 12)));
      out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(char(0x80 | (c & 0x3F)));
    } else {
      out.push_back(char(0xF0 | (c >> 18)));
      out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(char(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

inline std::wstring FromUtf8(const std::string& s) {
  if (s.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), nullptr, 0);
  std::wstring w(size_t(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), w.data(), n);
  return w;
}

inline std::string ReadBytes(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::wstring& path, std::string_view bytes) {
  std::ofstream(path.c_str(), std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// Removes a folder with everything in it.
inline void RemoveFolderTree(const std::wstring& dir) {
  WIN32_FIND_DATAW fd;
  const HANDLE find = FindFirstFileW((dir + L"\\*").c_str(), &fd);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = fd.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring full = dir + L"\\" + name;
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveFolderTree(full);
      } else {
        SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(full.c_str());
      }
    } while (FindNextFileW(find, &fd));
    FindClose(find);
  }
  RemoveDirectoryW(dir.c_str());
}

// A fresh folder under the temporary folder, removed with all it holds at the end.
class ScratchFolder {
 public:
  ScratchFolder() {
    static std::atomic<unsigned> counter{0};
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH, temp);
    path_ = std::wstring(temp) + L"trova_scratch_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
            std::to_wstring(counter.fetch_add(1));
    RemoveFolderTree(path_);
    CreateDirectoryW(path_.c_str(), nullptr);
  }
  ~ScratchFolder() { RemoveFolderTree(path_); }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::wstring& path() const { return path_; }  // without a trailing backslash
  std::wstring File(std::wstring_view name) const { return path_ + L"\\" + std::wstring(name); }
  // Writes the bytes to the named file in the folder; returns its path.
  std::wstring Write(std::wstring_view name, std::string_view bytes) const {
    const std::wstring path = File(name);
    WriteBytes(path, bytes);
    return path;
  }

 private:
  std::wstring path_;
};

// Keeps the current directory for the life of the object; the second form also makes
// dir the current directory.
class CurrentDirScope {
 public:
  CurrentDirScope() : saved_(Current()) {}
  explicit CurrentDirScope(const std::wstring& dir) : saved_(Current()) {
    ok_ = SetCurrentDirectoryW(dir.c_str()) != FALSE;
  }
  ~CurrentDirScope() { SetCurrentDirectoryW(saved_.c_str()); }
  CurrentDirScope(const CurrentDirScope&) = delete;
  CurrentDirScope& operator=(const CurrentDirScope&) = delete;
  bool ok() const { return ok_; }

 private:
  static std::wstring Current() {
    wchar_t buf[MAX_PATH * 2] = {};
    const DWORD n = GetCurrentDirectoryW(MAX_PATH * 2, buf);
    return std::wstring(buf, n < MAX_PATH * 2 ? n : 0);
  }
  std::wstring saved_;
  bool ok_ = true;
};

inline FILETIME WriteTimeOf(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
  return data.ftLastWriteTime;
}

inline void SetWriteTime(const std::wstring& path, FILETIME time) {
  const HANDLE h = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  SetFileTime(h, nullptr, nullptr, &time);
  CloseHandle(h);
}

inline FILETIME MinutesLater(FILETIME time, int minutes) {
  ULARGE_INTEGER t{};
  t.LowPart = time.dwLowDateTime;
  t.HighPart = time.dwHighDateTime;
  t.QuadPart += 600000000ULL * static_cast<uint64_t>(minutes);
  return FILETIME{t.LowPart, t.HighPart};
}

// The smallest object a script value can hold (never counted, never freed).
class TNullDispatch : public IDispatch {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
    *out = this;
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    return E_NOTIMPL;
  }
};

}  // namespace trova::testing
