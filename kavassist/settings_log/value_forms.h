// The stored forms of settings values: numbers with a leading blank when not negative, plain
// numbers, "#0.0" decimals, flags, "True"/"False" truths and hhmm times of day.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kav::settings {

// The leading number of a text, 0 when there is none (blanks before it are skipped).
double LeadingNumber(const std::wstring& text);
// Rounded to the nearest integer, halves to the even neighbour.
long RoundEven(double value);
// LeadingNumber then RoundEven: how an integer setting is read.
long IntegerOf(const std::wstring& text);

std::wstring NumberForm(long value);      // " 1", " 2130", "-1"
std::wstring PlainNumber(long value);     // "0", "3"
std::wstring DecimalForm(double value);   // "#0.0": "3.0", "-20.0", "0.5"
std::wstring FlagForm(int value);         // as NumberForm: " 0", " 1"
std::wstring TruthForm(bool value);       // "True", "False"
std::optional<bool> ParseTruth(const std::wstring& text);  // exactly True or False (any case)
std::wstring HhmmText(long hhmm);  // formatted "0000": 30 -> "0030"
// The pieces between the separators (an empty text gives one empty piece).
std::vector<std::wstring> SplitText(const std::wstring& text, wchar_t separator);
// The pieces with the separator between them (SplitText's reverse).
std::wstring JoinText(const std::vector<std::wstring>& pieces, wchar_t separator);
// Without leading and trailing blanks and tabs (how a typed setting is used).
std::wstring TrimmedSetting(const std::wstring& text);

}  // namespace kav::settings
