/*
 * Loads a script and the files it calls into one flat list of normalised lines. creUscrptFil wraps
 * the main body as a procedure, then walks the list by index; a CALL met on the way is rewritten
 * to the full name of its file, and the lines of that file are appended to the end, where the same
 * walk reaches them later. PreprocessLine does the work on single lines and is also run by the
 * header search before the walk. The passes share one LoadState, so the text block flag and the
 * continuation buffer must be reset or restored between them.
 */
#include "trova/interp/load/reader.h"

#include <exception>
#include <map>
#include <unordered_set>

#include "trova/common/paths.h"
#include "trova/common/strconv.h"
#include "trova/common/text_routines.h"
#include "trova/common/textfile.h"
#include "trova/common/tokens.h"
#include "trova/interp/base/prepare_messages.h"
#include "trova/interp/base/prepare_text_util.h"
#include "trova/interp/load/reader_files.h"

namespace trova {

// Working state of one load, created afresh by creUscrptFil. The indexes kept here stay valid
// because, once the main pass runs, lines are only appended to the list.
struct TReadTqvFile::LoadState {
  bool inTextBlock = false;
  std::wstring contBuffer;  // text of lines that ended in "_", not yet joined
  size_t contIndex = 0;     // entry of the last such line
  // While this is negative, MODULE and CLASS lines get no number.
  int32_t moduleCounter = -1;
  std::unordered_map<std::wstring, int32_t> moduleNumbers;  // upper-cased name -> number
  std::unordered_set<std::wstring> included;                // upper-cased full paths
  std::unordered_map<size_t, std::wstring> wrapperFolders;  // include wrapper line -> its folder
  // Ordered, because LineLocation looks for the last wrapper at or before a line.
  std::map<size_t, std::wstring> wrapperFiles;              // include wrapper line -> its file
  // Folder of the file the main pass is in, without its closing backslash; it stays empty for the
  // main body.
  std::wstring includeFolder;
  bool changed = false;
};

namespace {

bool IsBlankRunChar(wchar_t c) { return c == L' ' || c == L'\t' || c == 0x3000; }

// A "//" inside quotes is text: s = "x//y" // c keeps everything before the second "//", including
// the blank there.
std::wstring CutComment(const std::wstring& text) {
  const size_t p = prep::FindOutsideQuotes(text, L"//");
  return p == std::wstring::npos ? text : text.substr(0, p);
}

// First piece of the text cut at ";" or blank, empty pieces skipped.
std::wstring PieceAt(const std::wstring& text, int index) {
  // The index counts from 0, so index 1 of "MODULE B" gives "B"; with too few pieces the result is
  // empty.
  int n = 0;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == L';' || text[i] == L' ')) ++i;
    const size_t b = i;
    while (i < text.size() && text[i] != L';' && text[i] != L' ') ++i;
    if (i > b) {
      if (n == index) return TrimText(text.substr(b, i - b));
      ++n;
    }
  }
  return {};
}

// Position of a CALL keyword (followed by a blank or an ideographic space) outside quotes
// that starts the text or follows a blank, an ideographic space or ";".
size_t FindCallWithIdeographicSpace(const std::wstring& upper) {
  bool inQuote = false;
  // The bound leaves room for the character after CALL, so a CALL at the very end of the text,
  // with no target, is not found.
  for (size_t i = 0; i + 5 <= upper.size(); ++i) {
    if (upper[i] == L'"') inQuote = !inQuote;
    if (inQuote || upper.compare(i, 4, L"CALL") != 0) continue;
    if (upper[i + 4] != L' ' && upper[i + 4] != 0x3000) continue;
    if (i == 0 || upper[i - 1] == L' ' || upper[i - 1] == 0x3000 || upper[i - 1] == L';') return i;
  }
  return std::wstring::npos;
}

// Tells a CALL target that is a constant expression from a path with string arguments:
// UNKNOWN_NAME + "\x.tqv" gives true, LIB\COMMON("a/b") gives false because its quote opens inside
// the brackets.
bool HasTopLevelStringLiteral(const std::wstring& text) {
  bool inQuote = false;
  int depth = 0;
  for (wchar_t c : text) {
    if (c == L'"') {
      if (!inQuote && depth <= 0) return true;
      inQuote = !inQuote;
    } else if (!inQuote) {
      if (c == L'(' || c == L'[') ++depth;
      else if (c == L')' || c == L']') --depth;
    }
  }
  return false;
}

// Widens byte by byte without a code page, which suits ASCII messages.
std::wstring WideFromException(const std::exception& e) {
  const std::string s = e.what();
  return std::wstring(s.begin(), s.end());
}

// Words that end the leading code of a file; the word must already be in upper case.
bool IsHeaderWord(const std::wstring& w) {
  return w == L"FUNCTION" || w == L"PROCEDURE" || w == L"MODULE" || w == L"CLASS";
}

}  // namespace

std::wstring TrimBlanks(const std::wstring& text) {
  std::wstring s(text);
  // Only the outer runs are turned into blanks for TrimText to remove; tabs and ideographic spaces
  // further inside stay, since the text may hold a string or a path.
  for (size_t b = 0; b < s.size() && IsBlankRunChar(s[b]); ++b) s[b] = L' ';
  for (size_t e = s.size(); e > 0 && IsBlankRunChar(s[e - 1]); --e) s[e - 1] = L' ';
  return TrimText(s);
}

std::wstring BlankOutsideQuotes(const std::wstring& text) {
  static const std::vector<std::wstring> kSearches = {L"\u3000", L"\t"};
  static const std::vector<std::wstring> kReplacements = {L" ", L" "};
  return MultiReplace(text, kSearches, kReplacements);
}

TReadTqvFile::TReadTqvFile() = default;
TReadTqvFile::~TReadTqvFile() = default;

// An empty result has two meanings: the line is blank, or it was put into contBuffer to wait for
// the next one. Callers tell them apart by looking at contBuffer after the call.
std::wstring TReadTqvFile::PreprocessLine(LoadState& st, const std::wstring& line) const {
  // The comment goes first, so that "a = 1 + _ // more" still ends in "_" for the continuation
  // test.
  std::wstring t = CutComment(line);
  if (!st.inTextBlock) {
    t = TrimBlanks(t);
    if (!t.empty() && t.back() == L'_') {
      st.contBuffer += t.substr(0, t.size() - 1);
      return {};
    }
    if (!st.contBuffer.empty()) {
      // Cut again after joining, because the seam can form a new "//": "a /_" followed by "/ b"
      // gives "a // b".
      t = CutComment(st.contBuffer + t);
      st.contBuffer.clear();
    }
  }
  // Two forms are kept from here on: plain still has its inner tabs and ideographic spaces,
  // working has them as blanks. Paths are taken from plain, because an ideographic space can be
  // part of a file name.
  const std::wstring plain = TrimBlanks(t);
  std::wstring working = plain;
  if (plain.find(L'\t') != std::wstring::npos || plain.find(wchar_t(0x3000)) != std::wstring::npos)
    working = TrimText(BlankOutsideQuotes(plain));
  const std::wstring firstWord = AsciiUpperCase(PieceAt(working, 0));

  if (!st.inTextBlock && firstWord == L"TEXTBLOCK") {
    st.inTextBlock = true;
    return AsciiUpperCase(working);
  }
  // The flag is cleared before the test below, so the ENDTEXTBLOCK line itself is normalised,
  // while lines inside the block are returned raw with comment, tabs and case.
  if (firstWord == L"ENDTEXTBLOCK") st.inTextBlock = false;
  if (st.inTextBlock) return line;

  // Only the keyword is put in upper case; the rest keeps its case, as exported function names
  // depend on it. Cutting at 7 keeps the blank after the keyword.
  if (AsciiUpperCase(working.substr(0, 8)) == L"DEF_DLL ") return L"DEF_DLL" + working.substr(7);
  // Built from plain, so that an ideographic space in the file name of a wrapper line survives and
  // still matches the CALL that names it.
  if (AsciiUpperCase(plain.substr(0, 10)) == L"PROCEDURE ") return UpperCaseOutsideQuotes(TrimText(plain), false);
  if (PosOutsideQuotes(L"\u3000", plain, false, false) > 0) {
    const size_t call = FindCallWithIdeographicSpace(AsciiUpperCase(plain));
    if (call != std::wstring::npos) {
      // The head takes in CALL and the character after it, so "CALL" with an ideographic space
      // becomes "CALL ", the form ProcessEntry searches for; the target behind it keeps its
      // ideographic spaces.
      const std::wstring head = BlankOutsideQuotes(plain.substr(0, call + 5));
      return UpperCaseOutsideQuotes(head + TrimBlanks(plain.substr(call + 5)), false);
    }
  }
  std::wstring entry = UpperCaseOutsideQuotes(working, true);

  if (st.moduleCounter >= 0 && (firstWord == L"MODULE" || firstWord == L"CLASS")) {
    const std::wstring name = AsciiUpperCase(PieceAt(working, 1));
    if (!name.empty()) {
      auto it = st.moduleNumbers.find(name);
      // A name seen before keeps its number: MODULE B, CLASS A, MODULE B get 0, 1, 0.
      if (it == st.moduleNumbers.end()) it = st.moduleNumbers.emplace(name, st.moduleCounter++).first;
      entry += L" " + std::to_wstring(it->second);
    }
  }
  return entry;
}

// Searches for the first header by running PreprocessLine over the lines and discarding the
// entries, so the lines themselves stay raw for the main pass. Code ahead of the header becomes
// the body of the procedure. A FEND ahead of any header sets LoadError and leaves the lines
// unwrapped.
void TReadTqvFile::WrapAsProcedure(LoadState& st, const std::wstring& procName, std::vector<std::wstring>& lines,
                                   std::vector<uint8_t>& inserted) {
  inserted.assign(lines.size(), 0);
  size_t insertAt = lines.size();
  bool haveHeader = false;
  size_t groupStart = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    // Read before the call, which empties the buffer when this line completes a continuation.
    const bool wasContinued = !st.contBuffer.empty();
    const std::wstring entry = PreprocessLine(st, lines[i]);
    if (entry.empty() && !st.contBuffer.empty()) {
      if (!wasContinued) groupStart = i;
      continue;
    }
    // Text block content is skipped, so a line there that begins with FUNCTION or FEND is not
    // taken for code.
    if (st.inTextBlock) continue;
    const std::wstring first = entry.substr(0, entry.find(L' '));
    if (first == L"FEND") {
      LoadError = LoadText(L"Position of the FEND sentence is strange", L"FEND文の位置がおかしい");
      return;
    }
    if (IsHeaderWord(first)) {
      haveHeader = true;
      // A header continued from earlier lines gets its FEND in front of its first line.
      std::wstring raw = lines[i];
      if (raw.find(L'\t') != std::wstring::npos || raw.find(wchar_t(0x3000)) != std::wstring::npos)
        raw = BlankOutsideQuotes(raw);
      raw = TrimText(raw);
      const std::wstring rawFirst = AsciiUpperCase(raw.substr(0, raw.find(L' ')));
      // With x = 1, then FUNCTION f(a, _ and then b), the header is complete at index 2, whose raw
      // first word is "B)"; groupStart is 1, so FEND goes in front of index 1.
      insertAt = IsHeaderWord(rawFirst) ? i : (wasContinued ? groupStart : (i > 0 ? i - 1 : 0));
      break;
    }
  }
  if (haveHeader) {
    lines.insert(lines.begin() + std::ptrdiff_t(insertAt), L"FEND");
    inserted.insert(inserted.begin() + std::ptrdiff_t(insertAt), 1);
  } else {
    lines.push_back(L"FEND");
    inserted.push_back(1);
  }
  // Inserted last, because insertAt counts positions without this line in front.
  lines.insert(lines.begin(), L"PROCEDURE " + procName + L"()");
  inserted.insert(inserted.begin(), 1);
}

bool TReadTqvFile::NoteFileTime(const std::wstring& path) {
  const std::wstring key = AsciiUpperCase(FullPath(path));
  const uint64_t t = FileWriteTime(path);
  auto it = FileTimes.find(key);
  // Compared before the new time is stored. A file whose time went back is not reported, but its
  // older time becomes the one to compare with next time.
  const bool newer = it == FileTimes.end() || it->second < t;
  FileTimes[key] = t;
  return newer;
}

bool TReadTqvFile::ReadFileLines(const std::wstring& path, std::vector<std::wstring>& lines) {
  TextFileStream stream;
  int32_t encoding = 0;
  std::wstring error;
  if (ReadTextFileRetry(path, lines, encoding, 0, &stream, &error)) {
    // An existing file that stays unreadable must not load as an empty one.
    LoadError = L"creUscrptFil:" + error + L" :" + path;
    return false;
  }
  // The result is not used, since false also stands for a plain script; a filled DecodeError marks
  // the real failure.
  DecodeScript(lines, path);
  if (!DecodeError.empty()) {
    LoadError = DecodeError + L" :" + path;
    return false;
  }
  return true;
}

// The result tells only whether a file changed, also when the load stops early, so success has to
// be read from LoadError.
bool TReadTqvFile::creUscrptFil(std::vector<std::wstring>& lines, const std::wstring& fileName) {
  Reset();
  LoadError.clear();
  DecodeError.clear();
  LoadState st;
  try {
    std::vector<uint8_t> inserted;
    if (!fileName.empty() && FileExists(fileName)) {
      const std::wstring full = FullPath(fileName);
      if (!ReadFileLines(full, lines)) return false;
      st.changed = NoteFileTime(full);
    }
    // Numbering stays off during the header search of the main body, so the main pass starts
    // counting at 0.
    st.moduleCounter = -1;
    WrapAsProcedure(st, std::wstring(L"__MAIN__"), lines, inserted);
    st.includeFolder.clear();
    // The search stops at the first header and may leave its flag and buffer set, so both are
    // cleared before the lines are read again from the start.
    st.inTextBlock = false;
    st.contBuffer.clear();
    st.moduleCounter = 0;
    // The size is read again on each turn, because ExpandCall appends the lines of included files
    // while the loop runs.
    for (size_t i = 0; i < lines.size(); ++i) {
      // Every file ends where a wrapper line follows: a continuation never crosses it.
      if (inserted[i] && !FlushContinuation(st, lines, inserted)) return st.changed;
      // Entry is a separate string and not a reference into lines, since ProcessEntry may grow the
      // list and move its elements.
      std::wstring entry = PreprocessLine(st, lines[i]);
      if (entry.empty() && !st.contBuffer.empty()) st.contIndex = i;
      if (!st.inTextBlock && !ProcessEntry(st, i, entry, lines, inserted)) return st.changed;
      lines[i] = std::move(entry);
    }
    FlushContinuation(st, lines, inserted);
  } catch (const std::exception& e) {
    LoadError = L"creUscrptFil:" + WideFromException(e);
  }
  return st.changed;
}

bool TReadTqvFile::FlushContinuation(LoadState& st, std::vector<std::wstring>& lines,
                                     std::vector<uint8_t>& inserted) {
  if (st.contBuffer.empty()) return true;
  // An empty line ends the continuation: PreprocessLine joins it to the buffer, clears the buffer
  // and returns the finished entry.
  std::wstring entry = PreprocessLine(st, std::wstring());
  if (st.inTextBlock) {
    lines[st.contIndex] = std::move(entry);
    return true;
  }
  if (!ProcessEntry(st, st.contIndex, entry, lines, inserted)) return false;
  lines[st.contIndex] = std::move(entry);
  return true;
}

bool TReadTqvFile::ProcessEntry(LoadState& st, size_t i, std::wstring& entry, std::vector<std::wstring>& lines,
                                std::vector<uint8_t>& inserted) {
  if (entry.starts_with(L"CONST ")) AddConst(entry);
  // The shape of the line alone is not enough, as a script may hold such a procedure itself; the
  // index must also be a recorded wrapper. From there on, relative names resolve against the
  // folder of that file.
  if (entry.starts_with(L"PROCEDURE ") && entry.ends_with(L".TQV()")) {
    auto it = st.wrapperFolders.find(i);
    if (it != st.wrapperFolders.end()) st.includeFolder = it->second;
  }
  const size_t pos = prep::FindOutsideQuotes(entry, L"CALL ");
  if (pos == std::wstring::npos) return true;
  // CALL must start a word: in "MYCALL X" it is found at 2 with "Y" in front, so nothing is
  // expanded.
  if (pos > 0 && entry[pos - 1] != L' ' && entry[pos - 1] != L';') return true;
  return ExpandCall(st, i, pos, entry, lines, inserted);
}

std::wstring TReadTqvFile::LineLocation(const LoadState& st, size_t i, const std::vector<uint8_t>& inserted,
                                        const std::wstring& source) const {
  size_t start = 0;
  std::wstring file;
  // upper_bound gives the first wrapper after line i, so the one before it belongs to the file
  // holding the line; with none before it, the line is in the main body.
  auto after = st.wrapperFiles.upper_bound(i);
  if (after != st.wrapperFiles.begin()) {
    --after;
    start = after->first;
    file = after->second + L": ";
  }
  size_t number = 0;
  for (size_t j = start; j <= i && j < inserted.size(); ++j)
    if (!inserted[j]) ++number;
  return file + L"at line " + std::to_wstring(number) + L": " + source;
}

bool TReadTqvFile::ExpandCall(LoadState& st, size_t i, size_t pos, std::wstring& entry,
                              std::vector<std::wstring>& lines, std::vector<uint8_t>& inserted) {
  // Kept because entry is rewritten below, while the error message shows the call as it stood.
  const std::wstring callLine = entry;
  // Target: the text after CALL up to the first ";" (empty pieces skipped); the rest is the tail.
  std::wstring rest = TrimText(entry.substr(pos + 4));
  std::wstring target, tail;
  for (;;) {
    const size_t semi = prep::FindOutsideQuotes(rest, L";", true, true);
    target = TrimText(rest.substr(0, semi));
    tail = semi == std::wstring::npos ? std::wstring() : rest.substr(semi + 1);
    if (!target.empty() || tail.empty()) break;
    rest = tail;
  }
  if (HasTopLevelStringLiteral(target)) {
    bool failed = false;
    const std::wstring value = UpperCaseOutsideQuotes(EvalConstExpr(target, failed), false);
    if (failed) {
      // On failure value holds the expression text, so the message shows what could not be
      // evaluated.
      LoadError = L"Syntax Error: CALL " + value;
      return false;
    }
    target = value;
  }
  // Slashes inside quotes stay: LIB/COMMON.TQV("a/b") becomes LIB\COMMON.TQV("a/b").
  target = ReplaceOutsideQuotes(ResolveScriptName(target, st.includeFolder), L"/", L"\\");
  entry = entry.substr(0, pos + 5) + IncludeProcName(target) + (tail.empty() ? std::wstring() : L";" + tail);

  const std::wstring dir = ExtractDirAny(target);
  std::wstring name = ExtractFileNameAny(target);
  // Drops the argument list, so COMMON.TQV(1, 2) names the file COMMON.TQV.
  name = TrimText(name.substr(0, name.find_first_of(L"(,;")));
  const std::wstring key = AsciiUpperCase(dir + name);
  // Entered before the file is read, so a file is appended once and files that call each other do
  // not loop. A repeated CALL still had its entry rewritten above.
  if (!st.included.insert(key).second) return true;
  if (!FileExists(key)) {
    LoadError = L"FILE Not Found :" + key + L"\r" + LineLocation(st, i, inserted, callLine);
    return false;
  }
  std::vector<std::wstring> fileLines;
  if (!ReadFileLines(key, fileLines)) return false;
  // The header search of the included file must not disturb the main pass's state.
  const bool savedTextBlock = st.inTextBlock;
  const std::wstring savedBuffer = st.contBuffer;
  st.inTextBlock = false;
  st.contBuffer.clear();
  std::vector<uint8_t> fileInserted;
  WrapAsProcedure(st, IncludeProcName(key), fileLines, fileInserted);
  st.inTextBlock = savedTextBlock;
  st.contBuffer = savedBuffer;
  // Must come before the insert below: the present size is the index the wrapper line is about to
  // get.
  st.wrapperFolders[lines.size()] = dir.empty() ? dir : dir.substr(0, dir.size() - 1);
  st.wrapperFiles[lines.size()] = key;
  lines.insert(lines.end(), fileLines.begin(), fileLines.end());
  inserted.insert(inserted.end(), fileInserted.begin(), fileInserted.end());
  if (NoteFileTime(key)) st.changed = true;
  return true;
}

}  // namespace trova
