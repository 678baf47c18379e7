// Number texts as the evaluator reads and writes them: "." is the only decimal
// separator, "$" introduces a hexadecimal 64-bit integer; never the user's locale.
#pragma once

#include <cstdint>
#include <string_view>

namespace trova {

// A decimal or "$" hexadecimal integer text (optional sign), as integer conversions
// accept it.
bool ParseInteger(std::wstring_view text, int64_t& out) noexcept;

// The double written with 15 significant digits and read back: removes binary noise
// such as 0.30000000000000004.
double RoundTo15Digits(double d) noexcept;

}  // namespace trova
