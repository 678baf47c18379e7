#include "trova/builtins/speech_grammar.h"

#include <windows.h>

#include "trova/common/strconv.h"
#include "trova/common/win_handle.h"

namespace trova {
namespace {

// A file that did not exist before: nobody else's file or link is written through.
UniqueHandle CreateNewFile(const std::wstring& path) {
  return UniqueHandle(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_TEMPORARY, nullptr));
}

}  // namespace

std::wstring EscapeXmlText(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  for (wchar_t c : text) {
    switch (c) {
      case L'&': out += L"&amp;"; break;
      case L'<': out += L"&lt;"; break;
      case L'>': out += L"&gt;"; break;
      case L'"': out += L"&quot;"; break;
      case L'\'': out += L"&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

std::wstring BuildWordGrammar(const std::vector<std::wstring>& words) {
  std::wstring text = L"<GRAMMAR>\r\n<RULE NAME=\"request\" TOPLEVEL=\"ACTIVE\">\r\n<L PROPNAME=\"participants\">\r\n";
  for (const std::wstring& word : words) text += L"<P>" + EscapeXmlText(word) + L"</P>\r\n";
  text += L"</L>\r\n</RULE>\r\n</GRAMMAR>\r\n";
  return text;
}

std::vector<std::wstring> CleanGrammarWords(const std::vector<std::wstring>& words) {
  std::vector<std::wstring> clean;
  for (std::wstring word : words) {
    std::erase(word, L'\x3000');
    word = std::wstring(TrimView(word));
    if (!word.empty()) clean.push_back(std::move(word));
  }
  return clean;
}

void TGrammarFile::Release() {
  if (!hold_) return;
  hold_.reset();
  DeleteFileW(path_.c_str());  // a failure to delete is no failure of the grammar
}

TGrammarFile WriteGrammarFile(const std::wstring& folder, const std::wstring& text) {
  std::wstring path = folder + L"RECOSTATE_TMP.xml";
  // A file left by an earlier run is replaced; one held by another Trova stays.
  DeleteFileW(path.c_str());
  UniqueHandle file = CreateNewFile(path);
  for (int n = 1; !file && n <= 100; ++n) {
    path = folder + L"RECOSTATE_TMP_" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(n) + L".xml";
    file = CreateNewFile(path);
  }
  if (!file) return {};
  const std::string bytes = "\xEF\xBB\xBF" + WideToUtf8(text);
  DWORD written = 0;
  const bool ok = WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                  written == bytes.size();
  // Held for reading until the recognizer has loaded it: nobody can delete or replace it
  // meanwhile, and the recognizer may open it to read.
  UniqueHandle hold(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                0, nullptr));
  file.reset();
  if (!ok || !hold) {
    hold.reset();
    DeleteFileW(path.c_str());
    return {};
  }
  return TGrammarFile(std::move(path), std::move(hold));
}

}  // namespace trova
