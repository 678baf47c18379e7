// The 578 predefined constants (CLICK, F_READ, CLK_BTN, VK_RETURN ...).
#pragma once

#include <cstddef>
#include <cstdint>

namespace trova {

class TUScript;

struct TConstantEntry {
  const wchar_t* name;
  int64_t value;
};

// Stand-ins in the table for the two constants that are no integers.
constexpr int64_t kTrovaVersionMarker = INT64_MIN;      // GET_TROVA_VER: currency 5.11
constexpr int64_t kTrueMarker = INT64_MIN + 1;          // GET_TROVA_PRO: TrueValue
constexpr int64_t kTrovaVersionCurrency = 51100;        // 5.11 scaled by 10000

// The table in registration order.
const TConstantEntry* PredefinedConstantEntries(size_t& count);

// Fills BuiltinConstTable; TrueValue must be set first.
void RegisterBuiltinConstants(TUScript& s);

}  // namespace trova
