// The plan panel's digit labels lblTime(0..10): which place the mouse picks, the limits of
// each number and its text. 0-4 make up the condition line (exposure hours, minutes,
// seconds, count, interval); 5-10 are the three start times (hours, minutes).
#pragma once

#include <string>

namespace kav::plan {

inline constexpr int kDigitLabels = 11;

// The step a press makes: 1, 10 or 100 by the place under the mouse (twips from the left).
int DigitStep(int index, int xTwips);
// The value a label may hold: negatives become 0, then each label's limits (no wrap).
int ClampDigit(int index, long value);
// Zero-padded: three digits for the interval, two for the others.
std::wstring DigitText(int index, int value);

}  // namespace kav::plan
