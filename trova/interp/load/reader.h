// The script file reader: turns a script file and every file it includes into one list
// of normalised lines (comments cut, continuations joined, upper case outside quotes,
// includes expanded, each file wrapped as a procedure), and tells whether any file
// changed since the previous load. One reader exists per process, used on the GUI thread.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace trova {

class TReadTqvFile {
 public:
  TReadTqvFile();
  ~TReadTqvFile();
  TReadTqvFile(const TReadTqvFile&) = delete;
  TReadTqvFile& operator=(const TReadTqvFile&) = delete;

  // The load. When fileName names an existing file the list is replaced by its lines;
  // otherwise the lines in the list are the main body. On return the list holds the
  // program text; LoadError is empty on success. Returns true when the syntax checker
  // should run (a file is new or was written since the last load).
  bool creUscrptFil(std::vector<std::wstring>& lines, const std::wstring& fileName);

  // Constant registry of one load (CONST lines, evaluated far enough for include paths).
  void Reset();
  void AddConst(const std::wstring& line);
  // Evaluates a load-time constant expression; on failure sets failed and returns the text.
  std::wstring EvalConstExpr(const std::wstring& text, bool& failed) const;
  // Value of a folder name (GET_WIN_DIR ...) or of a registered constant; empty when unknown.
  std::wstring ResolveConstName(const std::wstring& name) const;

  // Encoded scripts: decodes the list in place when it starts with a known header.
  // Returns true when it decoded. A damaged or unsupported encoded script empties the
  // list and sets DecodeError (the load then reports it).
  bool DecodeScript(std::vector<std::wstring>& lines, const std::wstring& fileName);
  // Encodes the list in place (unless already encoded); the caller writes it as UTF-16LE.
  void EncodeScript(std::vector<std::wstring>& lines, const std::wstring& inFile, const std::wstring& outFile);

  // Registered constants: upper-cased name -> index into LoadConstValues.
  std::unordered_map<std::wstring, int32_t> LoadConstNames;
  std::vector<std::wstring> LoadConstValues;
  std::wstring LoadError;
  std::wstring DecodeError;  // message of the last failed DecodeScript, empty otherwise
  // Last-write time (FILETIME ticks) of every file read, keyed by its upper-cased full
  // path, as seen at the previous load. Cleared to make the next load report a change.
  std::unordered_map<std::wstring, uint64_t> FileTimes;

 private:
  struct LoadState;
  // Normalises one line; the result is its entry in the program text.
  std::wstring PreprocessLine(LoadState& st, const std::wstring& line) const;
  // Wraps one file's raw lines as a procedure (header search included); inserted gets
  // one flag per resulting line, set for the wrapper lines it added.
  void WrapAsProcedure(LoadState& st, const std::wstring& procName, std::vector<std::wstring>& lines,
                       std::vector<uint8_t>& inserted);
  // Records the file's time; returns true when it is new or newer than last time.
  bool NoteFileTime(const std::wstring& path);
  // Registers CONST lines, follows include wrappers and expands a CALL in the entry of
  // line i; returns false when the load must stop.
  bool ProcessEntry(LoadState& st, size_t i, std::wstring& entry, std::vector<std::wstring>& lines,
                    std::vector<uint8_t>& inserted);
  bool ExpandCall(LoadState& st, size_t i, size_t pos, std::wstring& entry, std::vector<std::wstring>& lines,
                  std::vector<uint8_t>& inserted);
  // "at line N: source" for line i of the loaded text (its file's name in front when it
  // is an included file), as the reports of a run locate a line.
  std::wstring LineLocation(const LoadState& st, size_t i, const std::vector<uint8_t>& inserted,
                            const std::wstring& source) const;
  // A continuation still pending when a file ends is closed on the line that began it.
  bool FlushContinuation(LoadState& st, std::vector<std::wstring>& lines, std::vector<uint8_t>& inserted);
  // Reads and decodes one file; false (with LoadError set) when it stays unreadable or
  // is a damaged encoded script.
  bool ReadFileLines(const std::wstring& path, std::vector<std::wstring>& lines);
};

// Turns leading/trailing runs of blanks, ideographic spaces and tabs into nothing.
std::wstring TrimBlanks(const std::wstring& text);
// Ideographic spaces and tabs outside double quotes become blanks.
std::wstring BlankOutsideQuotes(const std::wstring& text);

}  // namespace trova
