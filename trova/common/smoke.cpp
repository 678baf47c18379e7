/*
 * Returns 42 when Windows reports an ANSI code page, otherwise 0.
 */
#include <windows.h>
int SmokeAnswer() { return GetACP() > 0 ? 42 : 0; }
