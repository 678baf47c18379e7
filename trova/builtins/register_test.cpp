#include "trova/builtins/register.h"

#include "trova/interp/core/builtin_registration_test_support.h"

namespace trova::testing {
namespace {

TEST(LibraryBuiltins, RegistrationFillsExactlyItsBuiltRows) {
  // The builtins of this library built so far (the others keep their empty rows).
  ExpectRegistrationFills(&RegisterLibraryBuiltins, TBuiltinOwner::Library,
                          {L"SLEEP", L"GETTIME", L"LOGPRINT", L"STOPFORM", L"RANDOM", L"EVAL", L"SET8087CW",
                           L"SETCLEAR", L"RESIZE", L"SHIFTARRAY", L"CALCARRAY", L"QSORT", L"SPLIT", L"JOIN",
                           L"SLICE", L"SAFEARRAY",
                           L"FOPEN", L"FCLOSE", L"FGET", L"FPUT", L"FDELLINE", L"DELETEFILE",
                           L"READINI", L"WRITEINI", L"DELETEINI", L"GETDIR",
                           L"EXEC", L"DOSCMD", L"POWERSHELL", L"CPUUSERATE", L"KINDOFOS", L"MUSCUR",
                           L"POFF", L"SOUND"});
}

}  // namespace
}  // namespace trova::testing
