/*
 * Checks the library's registration against a written-out list of builtin names. The names are
 * repeated here by hand instead of being read from the registering code, so a builtin that is
 * added, removed or renamed there needs the same edit in this list.
 */
#include "trova/builtins/register.h"

#include "trova/interp/core/builtin_registration_test_support.h"

namespace trova::testing {
namespace {

// The registration function itself is passed, not a catalogue already filled, so the helper
// decides when it runs. The owner value limits the check to this library's rows.
// WireLibraryServices plays no part here.
TEST(LibraryBuiltins, RegistrationFillsExactlyItsBuiltRows) {
  // The builtins of this library built so far (the others keep their empty rows).
  ExpectRegistrationFills(&RegisterLibraryBuiltins, TBuiltinOwner::Library,
                          {L"SLEEP",     L"GETTIME",   L"LOGPRINT", L"STOPFORM",   L"RANDOM",   L"EVAL",
                           L"SET8087CW", L"SETCLEAR",  L"RESIZE",   L"SHIFTARRAY", L"CALCARRAY", L"QSORT",
                           L"SPLIT",     L"JOIN",      L"SLICE",    L"SAFEARRAY",  L"FOPEN",    L"FCLOSE",
                           L"FGET",      L"FPUT",      L"FDELLINE", L"DELETEFILE", L"READINI",  L"WRITEINI",
                           L"DELETEINI", L"GETDIR",    L"COPY",     L"LENGTH",     L"POS",      L"CHGMOJ",
                           L"REPLACE",   L"TOKEN",     L"TRIM",     L"CHKNUM",     L"VAL",      L"FORMAT",
                           L"BETWEENSTR", L"STRCONV",  L"VARTYPE",  L"CHR",        L"ASC",      L"CHRB",
                           L"ASCB",      L"LENGTHS",   L"LENGTHB",  L"COPYB",      L"POSB",     L"ISUNICODE",
                           L"ENCODE",    L"DECODE",
                           L"MSGBOX",    L"INPUT",     L"SLCTBOX",  L"POPUPMENU",  L"FUKIDASI", L"BALLOON",
                           L"EXEC",      L"DOSCMD",    L"POWERSHELL", L"CPUUSERATE", L"KINDOFOS", L"MUSCUR",
                           L"POFF",      L"SOUND",     L"SENSOR",   L"SPEAK",      L"RECOSTATE", L"DICTATE"});
}

}  // namespace
}  // namespace trova::testing
