// Type code of a DEF_DLL parameter or return type text (pure text function; the
// preparation pass validates declarations with it and the DLL caller marshals by it).
#pragma once

#include <cstdint>
#include <string>

namespace trova {

// 1 INT/BOOL/LONG, 2 FLOAT, 3 DOUBLE, 4 STRING, 5 PCHAR/PBYTE, 6 WORD, 7 DWORD/UINT/HWND/HMENU,
// 8 BYTE/BOOLEAN, 9 CHAR, 10 WCHAR, 11 LONGLONG, 12 EXTENDED, 13 WSTRING, 14 PWCHAR, 16 VOID,
// 17 VARIANT, 18 SAFEARRAY, 20 "{", 21 "}"; a leading VAR adds 256; 0 when unknown.
int32_t DllTypeCode(const std::wstring& typeText);

}  // namespace trova
