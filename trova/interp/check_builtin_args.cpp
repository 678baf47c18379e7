/*
 * Answers how few arguments a builtin takes and which of its argument positions are read as text.
 * The lists are written by name; on the first query they are converted into arrays indexed by the
 * builtin's place in kBuiltinNameTable, and later queries only read those arrays. A new builtin
 * needs an entry in one of the minimum lists, or its minimum stays -1.
 */
#include "trova/interp/check_builtin_args.h"

#include <array>
#include <string_view>

#include "trova/interp/builtin_names.h"

namespace trova {
namespace {

// Every builtin stands in exactly one list (a unit test holds the table to that).
const wchar_t* const kMinimum0[] = {
    L"SLEEP", L"FUKIDASI", L"BALLOON", L"SOUND", L"INPUT", L"GETALLWIN", L"GETTIME",
    L"LOGPRINT", L"STOPFORM", L"MOUSEORG", L"RANDOM", L"KINDOFOS", L"LOCKHARD", L"MUSCUR",
    L"CPUUSERATE", L"SPEAK", L"RECOSTATE", L"DICTATE", L"XLOPEN", L"SAFEARRAY", L"SET8087CW",
    L"MONITOR", L"SAVEIMG", L"CHKIMG", L"LOCKHARDEX"};
const wchar_t* const kMinimum1[] = {
    L"INT", L"ABS", L"ZCUT", L"ROUND", L"SQRT", L"POWER", L"SIN", L"COS", L"TAN", L"EXP", L"LN",
    L"LOGN", L"GETID", L"EXEC", L"MSGBOX", L"BTN", L"KBD", L"ACW", L"DOSCMD", L"LENGTH",
    L"GETSTR", L"CHKNUM", L"VAL", L"FOPEN", L"FCLOSE", L"POFF", L"TRIM", L"CHR", L"ASC",
    L"GETKEYSTATE", L"GETDIR", L"GETOLEITEM", L"IDTOHND", L"HNDTOID", L"DELETEFILE", L"RESIZE",
    L"CREATEFORM", L"GETFORMDATA", L"CREATEOLEOBJ", L"GETACTIVEOLEOBJ", L"LENGTHB",
    L"POPUPMENU", L"ISUNICODE", L"CEIL", L"ARCSIN", L"ARCCOS", L"ARCTAN", L"IELINK", L"ENCODE",
    L"DECODE", L"ASCB", L"XLGETDATA", L"XLCLOSE", L"VARTYPE", L"EVAL", L"GETSLCTLST", L"CHRB",
    L"SETCLEAR", L"POWERSHELL", L"SETHOTKEY", L"GETSLIDER", L"XLACTIVATE", L"SPLIT", L"JOIN",
    L"SLICE", L"QSORT", L"DELETEINI", L"OLEEVENT", L"SENSOR", L"LENGTHS"};
const wchar_t* const kMinimum2[] = {
    L"COPY", L"COPYB", L"CTRLWIN", L"SENDSTR", L"MMV", L"CLKITEM", L"SCKEY", L"POS",
    L"SETSLIDER", L"STATUS", L"FGET", L"FPUT", L"FORMAT", L"CHKBTN", L"GETITEM", L"PEEKCOLOR",
    L"GETCTLHND", L"TOKEN", L"POSB", L"FDELLINE", L"STRCONV", L"SETFORMDATA", L"IEGETDATA",
    L"XLSHEET", L"XLSETDATA", L"READINI", L"IEGETSRC", L"SHIFTARRAY", L"CALCARRAY",
    L"BETWEENSTR", L"CTRLTRD"};
const wchar_t* const kMinimum3[] = {
    L"CHGMOJ", L"REPLACE", L"SLCTBOX", L"POSACC", L"DROPFILE", L"IESETDATA", L"WRITEINI",
    L"IESETSRC"};

// Positions read as text: from `first` up to `last` (-1: every later position).
struct TTextPositions {
  std::wstring_view name;
  int32_t first;
  int32_t last;
};

// A name may have several rows, which add up: QSORT reads position 0 and everything from 2 on as
// text, but not position 1. Only one open-ended row per name has effect, because a later one
// replaces its start.
const TTextPositions kTextPositions[] = {
    {L"SETCLEAR", 0, 0},  {L"GETOLEITEM", 0, 0}, {L"RESIZE", 0, 0}, {L"POPUPMENU", 0, 0},
    {L"LENGTH", 0, 0},    {L"SHIFTARRAY", 0, 0}, {L"CALCARRAY", 0, 0}, {L"JOIN", 0, 0},
    {L"SLICE", 0, 0},     {L"QSORT", 0, 0},      {L"XLSETDATA", 1, 1}, {L"RECOSTATE", 1, -1},
    {L"SLCTBOX", 2, -1},  {L"DROPFILE", 2, -1},  {L"QSORT", 2, -1},
};

// Searches the table from the start with an exact comparison, which is affordable because it runs
// only while the tables are being built.
int32_t IdOf(std::wstring_view name) {
  for (int32_t id = 0; id < kBuiltinNameCount; ++id)
    if (name == kBuiltinNameTable[id]) return id;
  return -1;
}

template <size_t N>
void SetMinimum(std::array<int32_t, kBuiltinNameCount>& minimum, const wchar_t* const (&names)[N],
                int32_t value) {
  for (const wchar_t* name : names) {
    const int32_t id = IdOf(name);
    // A listed name that the table lacks is skipped, as its id of -1 must not be used as an index.
    if (id >= 0) minimum[id] = value;
  }
}

struct TArgTables {
  std::array<int32_t, kBuiltinNameCount> minimum;
  std::array<uint32_t, kBuiltinNameCount> textBits;  // bit p: position p (below 32)
  std::array<int32_t, kBuiltinNameCount> textFrom;   // every position from here on; -1 none

  TArgTables() {
    minimum.fill(-1);
    textBits.fill(0);
    textFrom.fill(-1);
    SetMinimum(minimum, kMinimum0, 0);
    SetMinimum(minimum, kMinimum1, 1);
    SetMinimum(minimum, kMinimum2, 2);
    SetMinimum(minimum, kMinimum3, 3);
    for (const TTextPositions& t : kTextPositions) {
      const int32_t id = IdOf(t.name);
      if (id < 0) continue;
      // Closed ranges become single bits, so their positions must stay below 32; open ranges need
      // only their start.
      if (t.last < 0) textFrom[id] = t.first;
      else
        for (int32_t p = t.first; p <= t.last; ++p) textBits[id] |= 1u << p;
    }
  }
};

const TArgTables& Tables() {
  // Built once, on first use, and constant from then on.
  static const TArgTables tables;
  return tables;
}

}  // namespace

int32_t BuiltinMinimumArgs(int32_t id) {
  // The result -1 means either an id outside the table or a builtin that stands in no list.
  if (id < 0 || id >= kBuiltinNameCount) return -1;
  return Tables().minimum[id];
}

bool BuiltinArgReadAsText(int32_t id, int32_t position) {
  if (id < 0 || id >= kBuiltinNameCount || position < 0) return false;
  const TArgTables& t = Tables();
  // The range test must precede the shift, which is undefined for 32 or more.
  if (position < 32 && (t.textBits[id] >> position & 1u)) return true;
  // The first test is needed because -1 marks "none" and would otherwise match every position.
  return t.textFrom[id] >= 0 && position >= t.textFrom[id];
}

}  // namespace trova
