// State of one preparation, shared by the routines of the preparation pass.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace trova {

class TUScript;

struct PrepareState {
  explicit PrepareState(TUScript& script) : s(script) {}
  TUScript& s;
  std::wstring moduleName;      // MODULE/CLASS being declared
  bool inProcedure = false;
  std::wstring procName;        // as written
  int32_t procKind = 0;         // 1 FUNCTION, 2 PROCEDURE
  bool resultSeen = false;
  bool inTextBlock = false;
  bool commentBlock = false;    // TEXTBLOCK without a name: lines dropped
  int32_t blockIndex = -1;      // TextBlockTexts slot of the open block, -1 when refused
  std::vector<std::wstring> blockLines;
  // Source-map numbering.
  int32_t counter = 0;
  int32_t shift = 1;
  bool firstFendPending = true;

  std::wstring Qualify(const std::wstring& name) const {
    return moduleName.empty() ? name : moduleName + L"." + name;
  }
  bool AtModuleLevel() const { return !moduleName.empty() && !inProcedure; }
};

// Appends a prepared line with its (masked) source-map entry.
void AppendPrepared(PrepareState& st, const std::wstring& text, int32_t number, const std::wstring& source);
// Declarations of the line just appended.
void AnalyseDeclarationLine(PrepareState& st);
// The items of an OPTION line; returns false when the line is an error.
void ProcessOptionLine(PrepareState& st, const std::wstring& rest);
// A single-line IF (the delivered line or a piece of it) as an IFB block.
void ExpandSingleLineIf(PrepareState& st, const std::wstring& text, int32_t number);
void SplitIfThenElse(const std::wstring& text, std::wstring& cond, std::wstring& thenPart, std::wstring& elsePart);
void AddModuleErrorEntry(PrepareState& st, int32_t line);
void ReportPrepareError(PrepareState& st, const std::wstring& message);

}  // namespace trova
