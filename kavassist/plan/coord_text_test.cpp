// Coordinate texts: the forms the parser takes and refuses, and the display texts.
#include "kavassist/plan/coord_text.h"

#include <gtest/gtest.h>

namespace kav::plan {
namespace {

TEST(CoordText, ParserTakesEveryListedForm) {
  struct Case {
    const wchar_t* text;
    int32_t ra, dec;
  } cases[] = {
      {L"05h35m17.3s -05d23m28s", 5 * 3600 + 35 * 60 + 17, -(5 * 3600 + 23 * 60 + 28)},
      {L"05:35:17 +22:00:52", 20117, 22 * 3600 + 52},
      {L"05h35.4m -05d23m", 20124, -(5 * 3600 + 23 * 60)},
      {L"05時35分17秒 +22度00分52秒", 20117, 79252},
      {L"05h35m17.5s +22d00m52.5s", 20118, 79252},  // halves to the even neighbour
      {L"  05h35m16.5s    22d00m51.5s  ", 20116, 79252},  // no sign: north
      {L"23:59:59 +90:00:00", 86399, 324000},
      {L"05h35m17.3s -05\xFF9F" L"23'28.0\"", 20117, -19408},
  };
  for (const Case& c : cases) {
    std::wstring text = c.text;
    int32_t ra = -1, dec = -1;
    ASSERT_TRUE(strRadecToRadecSec(text, &ra, &dec)) << c.text;
    EXPECT_EQ(c.ra, ra) << c.text;
    EXPECT_EQ(c.dec, dec) << c.text;
  }
  std::wstring collapsed = L"  05:35:17    +22:00:52 ";
  int32_t ra, dec;
  strRadecToRadecSec(collapsed, &ra, &dec);
  EXPECT_EQ(L"05:35:17 +22:00:52", collapsed);
}

TEST(CoordText, ParserRefusesWhatItCannotReadExactly) {
  for (const wchar_t* text : {
           L"5h35m17s +22d00m52s",      // one-digit hour
           L"05h35m17.3s",              // no declination
           L"05h 35m 17.3s -05d23m28s", // more than one blank
           L"24:00:00 +10:00:00",       // hours
           L"05:60:00 +10:00:00",       // minutes
           L"05:35:60 +10:00:00",       // seconds
           L"05:35:17 +91:00:00",       // degrees
           L"05:35:17 +90:00:01",       // beyond the pole
           L"05:35.5:17 +10:00:00",     // a decimal before the seconds
           L"0535 +1000",               // no separator
           L"05:35:17:01 +10:00:00",    // four numbers
           L"h05:35 +10:00",            // not starting with a number
       }) {
    std::wstring t = text;
    int32_t ra = 0, dec = 0;
    EXPECT_FALSE(strRadecToRadecSec(t, &ra, &dec)) << text;
  }
}

TEST(CoordText, DisplayTexts) {
  EXPECT_EQ(L"05h35m24.0s", RaDisp(20124));
  EXPECT_EQ(L"00h00m00.0s", RaDisp(0));
  EXPECT_EQ(L"23h59m59.0s", RaDisp(86399));
  EXPECT_EQ(L"00h00m01.0s", RaDisp(86401));
  EXPECT_EQ(L"05h35m17.3s", RaDisp(20117.3));
  EXPECT_EQ(L"-05\xFF9F" L"24'00\"", DecDisp(-19440));
  EXPECT_EQ(L"+00\xFF9F" L"00'00\"", DecDisp(0));
  EXPECT_EQ(L"-00\xFF9F" L"00'01\"", DecDisp(-1));
  EXPECT_EQ(L"+89\xFF9F" L"59'59\"", DecDisp(323999));
}

}  // namespace
}  // namespace kav::plan
