// The plan panel's digits: the place a press steps and the limits of each number.
#include "kavassist/plan/panel_digits.h"

#include <gtest/gtest.h>

namespace kav::plan {
namespace {

// Tests the last twip before a border and the first one on it, such as 329 and 330 for minutes,
// since the border itself belongs to the smaller step.
TEST(PanelDigits, StepByPlace) {
  struct Case {
    int index, x, step;
  } cases[] = {{1, 0, 10}, {1, 329, 10}, {1, 330, 1}, {3, 500, 1}, {4, 319, 100}, {4, 320, 10},
               {4, 639, 10}, {4, 640, 1}, {5, 209, 10}, {10, 210, 1}};
  for (const Case& c : cases) EXPECT_EQ(c.step, DigitStep(c.index, c.x)) << c.index << "@" << c.x;
}

// Runs ClampDigit and DigitText together, so each row checks both limit and padding: an interval
// of 1050 reads "999" and 5 reads "005", while a count of 0 reads "01".
TEST(PanelDigits, ClampTable) {
  struct Case {
    int index;
    long value;
    const wchar_t* text;
  } cases[] = {
      {1, 65, L"59"}, {1, 59, L"59"}, {1, -10, L"00"}, {2, 60, L"59"}, {0, 99, L"59"},
      {3, 0, L"01"}, {3, -9, L"01"}, {3, 100, L"99"}, {3, 7, L"07"},
      {4, 1050, L"999"}, {4, 950, L"950"}, {4, 5, L"005"}, {4, -100, L"000"},
      {5, 24, L"23"}, {7, 33, L"23"}, {9, -1, L"00"}, {6, 60, L"59"}, {8, 0, L"00"}, {10, 69, L"59"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.text, DigitText(c.index, ClampDigit(c.index, c.value))) << c.index << ":" << c.value;
  }
}

}  // namespace
}  // namespace kav::plan
