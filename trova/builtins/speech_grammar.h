// The word grammar of RECOSTATE: an XML grammar whose one top-level rule lists the words,
// written to a temporary file for the recognizer to load.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "trova/common/win_handle.h"

namespace trova {

// The five XML special characters as entities.
std::wstring EscapeXmlText(const std::wstring& text);

// The grammar's lines, CR LF separated, each word escaped inside its <P> element.
std::wstring BuildWordGrammar(const std::vector<std::wstring>& words);

// The words of a RECOSTATE list: full-width spaces removed, trimmed, empty ones dropped.
std::vector<std::wstring> CleanGrammarWords(const std::vector<std::wstring>& words);

// A grammar file written for the recognizer; it stays held (others can read it, not
// replace or delete it) until Release, which deletes it.
class TGrammarFile {
 public:
  TGrammarFile() = default;
  TGrammarFile(std::wstring path, UniqueHandle hold) : path_(std::move(path)), hold_(std::move(hold)) {}
  TGrammarFile(TGrammarFile&&) = default;
  TGrammarFile& operator=(TGrammarFile&&) = delete;
  ~TGrammarFile() { Release(); }
  const std::wstring& Path() const { return path_; }
  void Release();

 private:
  std::wstring path_;
  UniqueHandle hold_;
};

// Writes text in UTF-8 with a byte-order mark as a new "RECOSTATE_TMP.xml" in folder
// (which ends with "\"); when that name is held by someone else, a unique name beside
// it. The path is empty when no file could be made.
TGrammarFile WriteGrammarFile(const std::wstring& folder, const std::wstring& text);

}  // namespace trova
