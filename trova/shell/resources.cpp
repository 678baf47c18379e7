/*
 * Finds a TEXT resource in the running program's own module, turns its bytes into wide text and
 * cuts that text into lines or reads it as option letters. ReadEmbeddedScript runs the chain from
 * ReadTextResource through DecodeResourceText to SplitTextLines, while ParseAddFlags works on text
 * its caller already has. A missing or empty resource becomes empty text, not an error.
 */
#include "trova/shell/resources.h"

#include <windows.h>

#include "trova/common/strconv.h"

namespace trova {

std::wstring DecodeResourceText(const char* bytes, size_t size) {
  const auto* u = reinterpret_cast<const unsigned char*>(bytes);
  if (size >= 2 && u[0] == 0xFF && u[1] == 0xFE) {
    // Counts whole 2-byte units after the mark: 6 bytes give (6 - 2) / 2 = 2 characters, and an
    // odd last byte is left out.
    std::wstring text((size - 2) / 2, L'\0');
    for (size_t i = 0; i < text.size(); ++i) {
      text[i] = static_cast<wchar_t>(u[2 + 2 * i] | (u[3 + 2 * i] << 8));
    }
    return text;
  }
  UINT codePage = CP_ACP;
  if (size >= 3 && u[0] == 0xEF && u[1] == 0xBB && u[2] == 0xBF) {
    codePage = CP_UTF8;
    bytes += 3;
    size -= 3;
  }
  if (size == 0) return {};
  // The first call only measures. The length is passed because resource bytes need not end in a
  // null.
  const int n = MultiByteToWideChar(codePage, 0, bytes, static_cast<int>(size), nullptr, 0);
  std::wstring text(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(codePage, 0, bytes, static_cast<int>(size), text.data(), n);
  return text;
}

std::vector<std::wstring> SplitTextLines(const std::wstring& text) {
  std::vector<std::wstring> lines;
  std::wstring line;
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (c == L'\r' || c == L'\n') {
      lines.push_back(std::move(line));
      line.clear();
      // CR LF is one break, so its LF is skipped here.
      if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
    } else {
      line += c;
    }
  }
  // A break at the very end adds no empty line.
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

std::wstring ReadTextResource(const wchar_t* name) {
  HRSRC info = FindResourceW(nullptr, name, L"TEXT");
  if (info == nullptr) return {};
  HGLOBAL data = LoadResource(nullptr, info);
  const DWORD size = SizeofResource(nullptr, info);
  const void* bytes = data != nullptr ? LockResource(data) : nullptr;
  if (bytes == nullptr || size == 0) return {};
  return DecodeResourceText(static_cast<const char*>(bytes), size);
}

bool ReadEmbeddedScript(std::vector<std::wstring>& lines) {
  const std::wstring text = ReadTextResource(L"AddScript");
  lines = SplitTextLines(text);
  return !TrimText(text).empty();
}

TAddFlags ParseAddFlags(const std::wstring& text) {
  TAddFlags flags;
  for (wchar_t c : text) {
    switch (c) {
      case L'S': flags.NoStopWindow = true; break;
      case L'T': flags.StartHidden = true; break;
      case L'I': flags.NoIniWrite = true; break;
      case L'L': flags.NoLogFile = true; break;
      case L'M': flags.ExeMutex = true; break;
      default: break;
    }
  }
  return flags;
}

}  // namespace trova
