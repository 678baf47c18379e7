// The names GetValue answers after variables and hash tables: predefined constants
// and GET_ names, NULL, NOTHING, EMPTY, TRY_ERRMSG, TRY_ERRLINE, COM_ERR_FLG,
// G_IMG_X/Y, the G_TIME_ names, TEXTBLOCK texts and CONST values.
#pragma once

#include <string>
#include <string_view>

#include "trova/common/value.h"

namespace trova {

class TUScript;
struct THensuFmt;

// written: the name as written (indexes included); base: without indexes.
bool ReadSpecialName(TUScript& s, std::wstring_view written, const std::wstring& base,
                     THensuFmt& scope, Value& value);

// A G_TIME_ name read from an OLE date; false for any other name.
bool TimeNameValue(std::wstring_view name, double oleDate, Value& value);

}  // namespace trova
