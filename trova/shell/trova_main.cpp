/*
 * Passes the instance to ProgramEntry and returns its result as exit code.
 */
#include <windows.h>

#include "trova/shell/program_entry.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  return trova::ProgramEntry(instance);
}
