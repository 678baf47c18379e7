/*
 * Defines the list that turns a builtin id into its name by plain indexing. It is constant data
 * with no code to run; the position of an entry is the id, so ROUND, the fourth entry, has id 3.
 */
#include "trova/interp/builtin_names.h"

namespace trova {

// The order matters: a name inserted or moved in the middle shifts the ids after it, and
// IsMathBuiltinId relies on INT to LOGN staying at 0 to 11 and CEIL to ARCTAN at 88 to 91. A new
// name goes at the end, together with a higher kBuiltinNameCount. Too many names do not compile,
// but too few leave null pointers in the last places.
const wchar_t* const kBuiltinNameTable[kBuiltinNameCount] = {
    L"INT",        L"ABS",         L"ZCUT",        L"ROUND",       L"SQRT",
    L"POWER",      L"SIN",         L"COS",         L"TAN",         L"EXP",
    L"LN",         L"LOGN",        L"GETID",       L"EXEC",        L"MSGBOX",
    L"CTRLWIN",    L"SLEEP",       L"SENDSTR",     L"MMV",         L"BTN",
    L"KBD",        L"ACW",         L"FUKIDASI",    L"CLKITEM",     L"DOSCMD",
    L"SCKEY",      L"SOUND",       L"INPUT",       L"COPY",        L"LENGTH",
    L"POS",        L"GETSTR",      L"CHKNUM",      L"SETSLIDER",   L"STATUS",
    L"GETALLWIN",  L"GETTIME",     L"LOGPRINT",    L"VAL",         L"FOPEN",
    L"FCLOSE",     L"FGET",        L"FPUT",        L"SETCLEAR",    L"FORMAT",
    L"STOPFORM",   L"CHGMOJ",      L"POFF",        L"CHKBTN",      L"SLCTBOX",
    L"MOUSEORG",   L"TRIM",        L"GETITEM",     L"PEEKCOLOR",   L"CHKIMG",
    L"SAVEIMG",    L"KINDOFOS",    L"CHR",         L"ASC",         L"GETKEYSTATE",
    L"RANDOM",     L"LOCKHARD",    L"GETDIR",      L"GETOLEITEM",  L"MUSCUR",
    L"GETCTLHND",  L"IDTOHND",     L"HNDTOID",     L"TOKEN",       L"CPUUSERATE",
    L"RESIZE",     L"POSACC",      L"SPEAK",       L"RECOSTATE",   L"DICTATE",
    L"BALLOON",    L"CREATEFORM",  L"GETFORMDATA", L"DELETEFILE",  L"CREATEOLEOBJ",
    L"GETACTIVEOLEOBJ", L"LENGTHB", L"COPYB",      L"POSB",        L"SENSOR",
    L"POPUPMENU",  L"ISUNICODE",   L"FDELLINE",    L"CEIL",        L"ARCSIN",
    L"ARCCOS",     L"ARCTAN",      L"DROPFILE",    L"STRCONV",     L"IEGETDATA",
    L"IESETDATA",  L"SETFORMDATA", L"IELINK",      L"ENCODE",      L"DECODE",
    L"OLEEVENT",   L"REPLACE",     L"ASCB",        L"XLGETDATA",   L"XLSETDATA",
    L"XLACTIVATE", L"XLSHEET",     L"XLOPEN",      L"XLCLOSE",     L"VARTYPE",
    L"READINI",    L"WRITEINI",    L"DELETEINI",   L"IEGETSRC",    L"BETWEENSTR",
    L"EVAL",       L"GETSLCTLST",  L"CHRB",        L"SHIFTARRAY",  L"CALCARRAY",
    L"SAFEARRAY",  L"POWERSHELL",  L"SET8087CW",   L"SETHOTKEY",   L"GETSLIDER",
    L"SPLIT",      L"JOIN",        L"SLICE",       L"QSORT",       L"IESETSRC",
    L"MONITOR",    L"CTRLTRD",     L"LOCKHARDEX",  L"LENGTHS",
};

}  // namespace trova
