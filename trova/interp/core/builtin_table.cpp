// The description columns of the builtin catalogue, one row per builtin id in id order:
// name, owner, fewest arguments, the positions read as text by the builtin itself, left
// unevaluated, and where a text that is no number is accepted (0 = the first argument),
// and the route on a script thread. A name's position is its builtin id.
#include <iterator>

#include "trova/interp/core/builtin_catalogue.h"

namespace trova {
namespace {

// Short names for the owner column. Ownership is set row by row in kRows, so the ids of one owner
// need not follow each other: kInterp has 0 to 11 and then 88 to 91.
constexpr TBuiltinOwner kInterp = TBuiltinOwner::Interp;
constexpr TBuiltinOwner kLibrary = TBuiltinOwner::Library;
constexpr TBuiltinOwner kWinAuto = TBuiltinOwner::WinAuto;
constexpr TBuiltinOwner kAutomation = TBuiltinOwner::Automation;

// Pairs the GuiWork kind with the job meant. Builtins may share a job: FUKIDASI and BALLOON both
// name Balloon, LOCKHARD and LOCKHARDEX both name InputLock.
constexpr TThreadRoute OnGui(TGuiWork work) { return {TThreadRouteKind::GuiWork, work}; }
// MsgBox only fills the second field here and in kRefused, as no row with either route is a
// message box. The work therefore has a meaning only after the kind was found to be GuiWork.
constexpr TThreadRoute kPageAccess{TThreadRouteKind::PageAccess, TGuiWork::MsgBox};
// The route of OLEEVENT and SETHOTKEY, the two rows that have no way to run on a script thread.
constexpr TThreadRoute kRefused{TThreadRouteKind::Refused, TGuiWork::MsgBox};

// Starts a row with the three columns that each builtin must state. The optional columns are
// chained onto the result, as in Row(L"COPY", kLibrary, 2).AcceptsText(ArgsAt(0)), so a row
// without a chain keeps the defaults for its text positions and its route.
constexpr TBuiltinRow Row(const wchar_t* name, TBuiltinOwner owner, int8_t fewestArgs) {
  // The columns not set below must get their values from TBuiltinRow's own initialisers: kRows is
  // a compile-time constant and would not compile with an undefined member.
  TBuiltinRow row;
  row.Name = name;
  row.Owner = owner;
  row.FewestArgs = fewestArgs;
  return row;
}

// The number above each group of ten is the id of its first row, so GETID, third after 10, has id
// 12. A row put in or taken out anywhere but at the end renumbers all rows after it. Argument
// positions count from 0 and sets are joined with |: BALLOON accepts text at 0 and from 3 on,
// while 1 and 2 take only an empty text. A position listed in ReadsText is listed in AcceptsText
// too; keep both in step when changing one.
constexpr TBuiltinRow kRows[] = {
    // 0
    Row(L"INT", kInterp, 1),
    Row(L"ABS", kInterp, 1),
    Row(L"ZCUT", kInterp, 1),
    Row(L"ROUND", kInterp, 1),
    Row(L"SQRT", kInterp, 1),
    Row(L"POWER", kInterp, 1),
    Row(L"SIN", kInterp, 1),
    Row(L"COS", kInterp, 1),
    Row(L"TAN", kInterp, 1),
    Row(L"EXP", kInterp, 1),
    // 10
    Row(L"LN", kInterp, 1),
    Row(L"LOGN", kInterp, 1),
    Row(L"GETID", kWinAuto, 1).AcceptsText(ArgsFrom(0)),
    Row(L"EXEC", kLibrary, 1).AcceptsText(ArgsAt(0)),
    Row(L"MSGBOX", kLibrary, 1).RunsOn(OnGui(TGuiWork::MsgBox)).AcceptsText(ArgsFrom(0)),
    Row(L"CTRLWIN", kWinAuto, 2),
    Row(L"SLEEP", kLibrary, 0),
    Row(L"SENDSTR", kWinAuto, 2).AcceptsText(ArgsAt(1)),
    Row(L"MMV", kWinAuto, 2),
    Row(L"BTN", kWinAuto, 1),
    // 20
    Row(L"KBD", kWinAuto, 1),
    Row(L"ACW", kWinAuto, 1).AcceptsText(ArgsAt(1, 2)),
    Row(L"FUKIDASI", kLibrary, 0).RunsOn(OnGui(TGuiWork::Balloon))
        .AcceptsText(ArgsAt(0) | ArgsFrom(3)),
    Row(L"CLKITEM", kWinAuto, 2).AcceptsText(ArgsAt(1)).AcceptsEmptyText(ArgsFrom(2)),
    Row(L"DOSCMD", kLibrary, 1).AcceptsText(ArgsAt(0, 1, 2)),
    Row(L"SCKEY", kWinAuto, 2).AcceptsText(ArgsFrom(1)),
    Row(L"SOUND", kLibrary, 0).RunsOn(OnGui(TGuiWork::Sound)).AcceptsText(ArgsAt(0)),
    Row(L"INPUT", kLibrary, 0).RunsOn(OnGui(TGuiWork::Input)).AcceptsText(ArgsAt(0, 1, 2)),
    Row(L"COPY", kLibrary, 2).AcceptsText(ArgsAt(0)),
    Row(L"LENGTH", kLibrary, 1).ReadsText(ArgsAt(0)).AcceptsText(ArgsAt(0)),
    // 30
    Row(L"POS", kLibrary, 2).AcceptsText(ArgsAt(0, 1)),
    Row(L"GETSTR", kWinAuto, 1),
    Row(L"CHKNUM", kLibrary, 1).AcceptsText(ArgsAt(0)),
    Row(L"SETSLIDER", kWinAuto, 2),
    Row(L"STATUS", kWinAuto, 2),
    Row(L"GETALLWIN", kWinAuto, 0),
    Row(L"GETTIME", kLibrary, 0).AcceptsText(ArgsAt(1)),
    Row(L"LOGPRINT", kLibrary, 0),
    Row(L"VAL", kLibrary, 1).AcceptsText(ArgsAt(0, 1)),
    Row(L"FOPEN", kLibrary, 1).AcceptsText(ArgsAt(0)),
    // 40
    Row(L"FCLOSE", kLibrary, 1),
    Row(L"FGET", kLibrary, 2).AcceptsText(ArgsAt(2)),
    Row(L"FPUT", kLibrary, 2).AcceptsText(ArgsAt(1)),
    Row(L"SETCLEAR", kLibrary, 1).ReadsText(ArgsAt(0)).AcceptsText(ArgsAt(0, 1)),
    Row(L"FORMAT", kLibrary, 2).AcceptsText(ArgsAt(0, 1)),
    Row(L"STOPFORM", kLibrary, 0),
    Row(L"CHGMOJ", kLibrary, 3).AcceptsText(ArgsAt(0, 1, 2)),
    Row(L"POFF", kLibrary, 1),
    Row(L"CHKBTN", kWinAuto, 2).AcceptsText(ArgsAt(1)),
    Row(L"SLCTBOX", kLibrary, 3).ReadsText(ArgsFrom(2)).RunsOn(OnGui(TGuiWork::SlctBox))
        .AcceptsText(ArgsFrom(2)),
    // 50
    Row(L"MOUSEORG", kWinAuto, 0),
    Row(L"TRIM", kLibrary, 1).AcceptsText(ArgsAt(0)),
    Row(L"GETITEM", kWinAuto, 2).AcceptsText(ArgsFrom(2)),
    Row(L"PEEKCOLOR", kWinAuto, 2).AcceptsText(ArgsAt(2)),
    Row(L"CHKIMG", kWinAuto, 0).AcceptsText(ArgsFrom(0)),
    Row(L"SAVEIMG", kWinAuto, 0).AcceptsText(ArgsFrom(0)),
    Row(L"KINDOFOS", kLibrary, 0),
    Row(L"CHR", kLibrary, 1),
    Row(L"ASC", kLibrary, 1).AcceptsText(ArgsAt(0)),
    Row(L"GETKEYSTATE", kWinAuto, 1),
    // 60
    Row(L"RANDOM", kLibrary, 0),
    Row(L"LOCKHARD", kWinAuto, 0).RunsOn(OnGui(TGuiWork::InputLock)),
    Row(L"GETDIR", kLibrary, 1).AcceptsText(ArgsAt(0, 1, 2)),
    Row(L"GETOLEITEM", kAutomation, 1).ReadsText(ArgsAt(0)).AcceptsText(ArgsAt(0)),
    Row(L"MUSCUR", kLibrary, 0),
    Row(L"GETCTLHND", kWinAuto, 2).AcceptsText(ArgsAt(1)),
    Row(L"IDTOHND", kWinAuto, 1),
    Row(L"HNDTOID", kWinAuto, 1),
    Row(L"TOKEN", kLibrary, 2).LeavesUnevaluated(ArgsAt(1)).AcceptsText(ArgsAt(0, 1)),
    Row(L"CPUUSERATE", kLibrary, 0),
    // 70
    Row(L"RESIZE", kLibrary, 1).ReadsText(ArgsAt(0)).AcceptsText(ArgsAt(0)),
    Row(L"POSACC", kWinAuto, 3),
    Row(L"SPEAK", kLibrary, 0).AcceptsText(ArgsAt(0)),
    Row(L"RECOSTATE", kLibrary, 0).ReadsText(ArgsFrom(1)).AcceptsText(ArgsFrom(1)),
    Row(L"DICTATE", kLibrary, 0),
    Row(L"BALLOON", kLibrary, 0).RunsOn(OnGui(TGuiWork::Balloon))
        .AcceptsText(ArgsAt(0) | ArgsFrom(3))
        .AcceptsEmptyText(ArgsAt(1, 2)),
    Row(L"CREATEFORM", kAutomation, 1).RunsOn(OnGui(TGuiWork::CreateForm))
        .AcceptsText(ArgsAt(0, 1) | ArgsFrom(3)),
    Row(L"GETFORMDATA", kAutomation, 1).RunsOn(OnGui(TGuiWork::GetFormData))
        .AcceptsText(ArgsAt(0, 1)),
    Row(L"DELETEFILE", kLibrary, 1).AcceptsText(ArgsAt(0)),
    Row(L"CREATEOLEOBJ", kAutomation, 1).AcceptsText(ArgsAt(0)),
    // 80
    Row(L"GETACTIVEOLEOBJ", kAutomation, 1).AcceptsText(ArgsAt(0, 1)),
    Row(L"LENGTHB", kLibrary, 1).AcceptsText(ArgsAt(0)),
    Row(L"COPYB", kLibrary, 2).AcceptsText(ArgsAt(0)),
    Row(L"POSB", kLibrary, 2).AcceptsText(ArgsAt(0, 1)),
    Row(L"SENSOR", kLibrary, 1),
    Row(L"POPUPMENU", kLibrary, 1).ReadsText(ArgsAt(0)).RunsOn(OnGui(TGuiWork::PopupMenu))
        .AcceptsText(ArgsAt(0, 1, 2)),
    Row(L"ISUNICODE", kLibrary, 1).AcceptsText(ArgsAt(0)),
    Row(L"FDELLINE", kLibrary, 2),
    Row(L"CEIL", kInterp, 1),
    Row(L"ARCSIN", kInterp, 1),
    // 90
    Row(L"ARCCOS", kInterp, 1),
    Row(L"ARCTAN", kInterp, 1),
    Row(L"DROPFILE", kWinAuto, 3).ReadsText(ArgsFrom(2)).RunsOn(OnGui(TGuiWork::DropFile))
        .AcceptsText(ArgsFrom(1)),
    Row(L"STRCONV", kLibrary, 2).AcceptsText(ArgsAt(0)),
    Row(L"IEGETDATA", kAutomation, 2).RunsOn(kPageAccess).AcceptsText(ArgsAt(0, 1, 2)),
    Row(L"IESETDATA", kAutomation, 3).RunsOn(kPageAccess).AcceptsText(ArgsFrom(0)),
    Row(L"SETFORMDATA", kAutomation, 2).RunsOn(OnGui(TGuiWork::SetFormData))
        .AcceptsText(ArgsAt(0, 1, 2)),
    Row(L"IELINK", kAutomation, 1).RunsOn(kPageAccess).AcceptsText(ArgsAt(0, 1, 2)),
    Row(L"ENCODE", kLibrary, 1).AcceptsText(ArgsAt(0)),
    Row(L"DECODE", kLibrary, 1).AcceptsText(ArgsAt(0)),
    // 100
    Row(L"OLEEVENT", kAutomation, 1).RunsOn(kRefused).AcceptsText(ArgsFrom(0)),
    Row(L"REPLACE", kLibrary, 3).AcceptsText(ArgsAt(0, 1, 2)),
    Row(L"ASCB", kLibrary, 1).AcceptsText(ArgsAt(0)),
    Row(L"XLGETDATA", kAutomation, 1).AcceptsText(ArgsFrom(0)),
    Row(L"XLSETDATA", kAutomation, 2).ReadsText(ArgsAt(1)).AcceptsText(ArgsFrom(0)),
    Row(L"XLACTIVATE", kAutomation, 1).AcceptsText(ArgsAt(0, 1, 2)),
    Row(L"XLSHEET", kAutomation, 2).AcceptsText(ArgsAt(0, 1)),
    Row(L"XLOPEN", kAutomation, 0).AcceptsText(ArgsFrom(0)),
    Row(L"XLCLOSE", kAutomation, 1).AcceptsText(ArgsAt(0, 1)),
    Row(L"VARTYPE", kLibrary, 1).AcceptsText(ArgsAt(0)),
    // 110
    Row(L"READINI", kLibrary, 2).AcceptsText(ArgsAt(0, 1, 2)),
    Row(L"WRITEINI", kLibrary, 3).AcceptsText(ArgsFrom(0)),
    Row(L"DELETEINI", kLibrary, 1).AcceptsText(ArgsAt(0, 1, 2)),
    Row(L"IEGETSRC", kAutomation, 2).RunsOn(kPageAccess).AcceptsText(ArgsAt(0, 1)),
    Row(L"BETWEENSTR", kLibrary, 2).AcceptsText(ArgsAt(0, 1, 2)),
    Row(L"EVAL", kLibrary, 1).AcceptsText(ArgsAt(0)),
    Row(L"GETSLCTLST", kWinAuto, 1),
    Row(L"CHRB", kLibrary, 1),
    Row(L"SHIFTARRAY", kLibrary, 2).ReadsText(ArgsAt(0)).AcceptsText(ArgsAt(0)),
    Row(L"CALCARRAY", kLibrary, 2).ReadsText(ArgsAt(0)).AcceptsText(ArgsAt(0)),
    // 120
    Row(L"SAFEARRAY", kLibrary, 0),
    Row(L"POWERSHELL", kLibrary, 1).AcceptsText(ArgsAt(0)),
    Row(L"SET8087CW", kLibrary, 0),
    Row(L"SETHOTKEY", kWinAuto, 1).RunsOn(kRefused).AcceptsText(ArgsAt(0, 1, 2)),
    Row(L"GETSLIDER", kWinAuto, 1),
    Row(L"SPLIT", kLibrary, 1).AcceptsText(ArgsAt(0, 1)),
    Row(L"JOIN", kLibrary, 1).ReadsText(ArgsAt(0)).AcceptsText(ArgsAt(0, 1)),
    Row(L"SLICE", kLibrary, 1).ReadsText(ArgsAt(0)).AcceptsText(ArgsAt(0, 1)),
    Row(L"QSORT", kLibrary, 1).ReadsText(ArgsAt(0) | ArgsFrom(2)).AcceptsText(ArgsFrom(0)),
    Row(L"IESETSRC", kAutomation, 3).RunsOn(kPageAccess).AcceptsText(ArgsAt(0, 1, 2)),
    // 130
    Row(L"MONITOR", kWinAuto, 0),
    Row(L"CTRLTRD", kWinAuto, 2),
    Row(L"LOCKHARDEX", kWinAuto, 0).RunsOn(OnGui(TGuiWork::InputLock)),
    Row(L"LENGTHS", kLibrary, 1).AcceptsText(ArgsAt(0)),
};
// Stops the build when a row is missing or surplus: LENGTHS is id 133, so kBuiltinCount has to be
// 134. Two rows that changed places still pass, though their ids are then swapped.
static_assert(std::size(kRows) == kBuiltinCount);

}  // namespace

// The caller must pass an id from 0 to kBuiltinCount - 1, since the index is used as given; the -1
// of BuiltinIdOf has to be sorted out first. The reference points into the constant table and
// stays valid for the whole run.
const TBuiltinRow& BuiltinDescription(int32_t id) { return kRows[size_t(id)]; }

// The reverse of BuiltinIdOf. The text is a literal, so the pointer is never null and nobody has
// to free it.
const wchar_t* BuiltinName(int32_t id) {
  // The range is tested before the table is touched, so -1 from a failed look-up gives an empty
  // name.
  return id >= 0 && id < kBuiltinCount ? kRows[size_t(id)].Name : L"";
}

// Compares the whole name, case included, with the upper-case names of the table: "ABS" gives 1,
// while "abs" and "ABS " give -1. Callers with script text in mixed case must convert it first.
int32_t BuiltinIdOf(std::wstring_view name) {
  // The scan runs in id order, so if a name stood in two rows the lower id would be found. A miss
  // costs a comparison with each row, which matters to a caller that looks up names often.
  for (int32_t id = 0; id < kBuiltinCount; ++id)
    if (name == kRows[size_t(id)].Name) return id;
  // No row has this id, and BuiltinName and IsMathBuiltinId both take it without reading the
  // table.
  return -1;
}

// Goes by the owner column, because the math ids form two ranges: INT to LOGN are 0 to 11, CEIL to
// ARCTAN are 88 to 91. A new row given kInterp counts as math without a change here.
bool IsMathBuiltinId(int32_t id) {
  // The bounds come first so that the row is read only for a real id; -1 and kBuiltinCount give
  // false.
  return id >= 0 && id < kBuiltinCount && kRows[size_t(id)].Owner == TBuiltinOwner::Interp;
}

}  // namespace trova
