// The last line of defence: a fault the interpreter did not foresee (an access
// violation, a stack overflow that slipped past the room checks, a C++ exception that
// nobody caught) on any thread ends the process with exit code 1 after one line in
// SYSERR.LOG, in the log and on standard error: what happened, on which thread, and the
// script line that thread was at when it is known. Nothing modal is shown: a faulted
// process cannot be trusted to run a dialog.
#pragma once

#include <windows.h>

#include <string>

namespace trova {

class TUScript;

// Installs the handlers for the whole process (once); s is the interpreter whose log and
// threads the report reads, nullptr while there is none. Later calls change only s.
void InstallFaultReport(TUScript* s);

// The line written for a fault: its kind (exception code, or 0 for an uncaught C++
// exception), the thread and the script location ("" when unknown).
std::wstring FaultReportText(DWORD code, const std::wstring& thread, const std::wstring& location);

}  // namespace trova
