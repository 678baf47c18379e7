/*
 * Checks the builtin descriptions and the rules for filling handlers. The first test walks all ids
 * for unique, well-formed names; the second drives one catalogue through an accepted fill and each
 * kind of refusal. The last compares the descriptions with a hand-written routing table, whose
 * position lists ParsePositions turns into sets and SamePositions compares. Handlers are only
 * stored and compared here, never called.
 */
#include "trova/interp/core/builtin_catalogue.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace trova {
namespace {

// The two empty functions differ in signature, and that alone selects the Fill overload and so the
// kind of handler being registered.
void NothingHandler(TUScript&, const TBuiltinArgs&, Value&, THensuFmt&) {}
void NothingTextHandler(TUScript&, int32_t, const std::wstring&, Value&, THensuFmt&) {}

TEST(BuiltinCatalogue, DescribesEveryIdOnceByItsName) {
  std::set<std::wstring> names;
  for (int32_t id = 0; id < kBuiltinCount; ++id) {
    const TBuiltinRow& row = BuiltinDescription(id);
    const std::wstring name = row.Name;
    EXPECT_FALSE(name.empty()) << id;
    for (wchar_t c : name) EXPECT_TRUE((c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9')) << id;
    // insert reports false in second when the name is already in the set, which exposes two ids
    // sharing one name.
    EXPECT_TRUE(names.insert(name).second) << "twice: " << id;
    EXPECT_EQ(BuiltinIdOf(name), id);
    // Compares addresses, not characters: BuiltinName must return the very pointer the row holds.
    EXPECT_EQ(BuiltinName(id), row.Name);
    EXPECT_GE(row.FewestArgs, 0) << id;
    EXPECT_LE(row.FewestArgs, 3) << id;
    // Catalogue rows are copied from these descriptions, so a handler present here would make a
    // later fill count as a second one.
    EXPECT_FALSE(row.Filled()) << id;
    EXPECT_EQ(IsMathBuiltinId(id), row.Owner == TBuiltinOwner::Interp) << id;
  }
  // The ids just below and just above the valid range give the empty name instead of reading
  // outside the table.
  EXPECT_STREQ(BuiltinName(-1), L"");
  EXPECT_STREQ(BuiltinName(kBuiltinCount), L"");
  EXPECT_EQ(BuiltinIdOf(L"NOSUCH"), -1);
}

TEST(BuiltinCatalogue, FillTakesOnlyTheOwnersEmptyRows) {
  TBuiltinCatalogue catalogue;
  EXPECT_FALSE(catalogue.Registered(TBuiltinOwner::Library));
  // Constructing the filler is what marks the owner as registered, before any handler is filled;
  // the other owners stay unmarked.
  TBuiltinFiller fill(catalogue, TBuiltinOwner::Library);
  EXPECT_TRUE(catalogue.Registered(TBuiltinOwner::Library));
  EXPECT_FALSE(catalogue.Registered(TBuiltinOwner::WinAuto));
  // The only fill that succeeds. Each of the five after it fails a different test in RowToFill, so
  // together they cover every refusal text.
  fill.Fill(L"SLEEP", &NothingHandler);
  fill.Fill(L"SLEEP", &NothingHandler);   // a second fill
  fill.Fill(L"GETID", &NothingHandler);   // window automation's row
  fill.Fill(L"NOSUCH", &NothingHandler);  // no builtin
  // A typed null is needed because a bare nullptr would fit both Fill overloads and be ambiguous.
  fill.Fill(L"TRIM", TBuiltinHandler{});  // no handler
  // COPY is a library row, still empty, and a handler is given, so this call passes the earlier
  // tests and reaches the one for the kind of handler.
  fill.Fill(L"COPY", &NothingTextHandler);  // the interpreter's kind of handler
  // Refusals are kept in the order of the calls, so this list must follow the fills above.
  const std::vector<std::wstring> refused = {L"SLEEP: filled twice", L"GETID: owned by another subsystem",
                                             L"NOSUCH: no such builtin", L"TRIM: no handler",
                                             L"COPY: wrong kind of handler"};
  EXPECT_EQ(catalogue.Refusals(), refused);
  // The refused names must not show up here: a refusal may leave no trace in the rows.
  EXPECT_EQ(catalogue.FilledIds(TBuiltinOwner::Library), std::vector<int32_t>{BuiltinIdOf(L"SLEEP")});
  EXPECT_TRUE(catalogue.FilledIds(TBuiltinOwner::WinAuto).empty());
  EXPECT_EQ(catalogue.Row(BuiltinIdOf(L"SLEEP")).Handler, &NothingHandler);
  // Filling a handler must leave the description columns of the row as they were.
  EXPECT_STREQ(catalogue.Row(BuiltinIdOf(L"SLEEP")).Name, L"SLEEP");
}

TEST(BuiltinCatalogue, ArgumentPositions) {
  constexpr TArgPositions none;
  // ArgsAt(0, 3) sets bits 0 and 3, giving 9 with no open end; joining ArgsFrom(5) keeps the 9 and
  // sets from to 5.
  constexpr TArgPositions some = ArgsAt(0, 3) | ArgsFrom(5);
  EXPECT_TRUE(none.Empty());
  EXPECT_FALSE(none.Has(0));
  EXPECT_FALSE(some.Empty());
  // Indexed by position: 0 and 3 come from the bits, 5 and 6 from the open end, and 4 lies in the
  // gap between them.
  const bool expected[] = {true, false, false, true, false, true, true};
  for (int32_t p = 0; p < 7; ++p) EXPECT_EQ(some.Has(p), expected[p]) << p;
  // Position 40 is beyond the 32 bits, so only the open end can answer for it.
  EXPECT_TRUE(some.Has(40));
  EXPECT_FALSE(some.Has(-1));
  // Of two open ends the lower start wins, since it already covers the other.
  EXPECT_EQ((ArgsFrom(4) | ArgsFrom(2)).from, 2);
}

// One entry of the routing table the builtins are written against:
// id, name, the subsystem that owns it (3 library, 4 window automation, 5 COM), the
// arguments left unevaluated, where a text is accepted and where only the empty text is,
// positions counted from 1 ("4+" = 4 and every later one).
struct TRoutingEntry {
  int32_t id;
  const wchar_t* name;
  int subsystem;
  const char* unevaluated;
  const char* text;
  const char* emptyText;
};

// Turns a list counted from 1 into a set counted from 0. "1,3+" gives bit 0 from the first item
// and an open end at 2 from the second. An empty list never enters the loop and gives the empty
// set.
TArgPositions ParsePositions(const std::string& list) {
  TArgPositions positions;
  size_t start = 0;
  while (start < list.size()) {
    size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    const std::string item = list.substr(start, end - start);
    // stoi stops at the first character that is no digit, so "4+" reads as 4 and the plus is
    // looked at separately below.
    const int position = std::stoi(item) - 1;
    // A single position is shifted into a 32-bit mask, so entries without a plus must stay at 32
    // or lower.
    positions = positions | (item.back() == '+' ? ArgsFrom(int8_t(position)) : TArgPositions{1u << position, -1});
    start = end + 1;
  }
  return positions;
}

// Compares membership, not fields, because one set can be written in several ways: "1,2,3,4+"
// gives bits 7 with from 3, yet holds the same positions as ArgsFrom(0). Going up to 40 passes the
// end of the bits and so covers the open ends too.
bool SamePositions(TArgPositions a, TArgPositions b) {
  for (int32_t p = 0; p < 40; ++p)
    if (a.Has(p) != b.Has(p)) return false;
  return true;
}

TEST(BuiltinCatalogue, RowsFollowTheRoutingTable) {
  // Reading CLKITEM as an example: argument 2 may be any text, arguments from 3 on may be numbers
  // or empty text, and none is left unevaluated. A change to one of these columns in the
  // descriptions needs the same change here. FewestArgs, TextArgs and Route are not compared by
  // this test.
  const TRoutingEntry table[] = {
      {12, L"GETID", 4, "", "1,2,3,4+", ""},
      {13, L"EXEC", 3, "", "1", ""},
      {14, L"MSGBOX", 3, "", "1,2,3,4+", ""},
      {15, L"CTRLWIN", 4, "", "", ""},
      {16, L"SLEEP", 3, "", "", ""},
      {17, L"SENDSTR", 4, "", "2", ""},
      {18, L"MMV", 4, "", "", ""},
      {19, L"BTN", 4, "", "", ""},
      {20, L"KBD", 4, "", "", ""},
      {21, L"ACW", 4, "", "2,3", ""},
      {22, L"FUKIDASI", 3, "", "1,4+", ""},
      {23, L"CLKITEM", 4, "", "2", "3+"},
      {24, L"DOSCMD", 3, "", "1,2,3", ""},
      {25, L"SCKEY", 4, "", "2,3,4+", ""},
      {26, L"SOUND", 3, "", "1", ""},
      {27, L"INPUT", 3, "", "1,2,3", ""},
      {28, L"COPY", 3, "", "1", ""},
      {29, L"LENGTH", 3, "1", "1", ""},
      {30, L"POS", 3, "", "1,2", ""},
      {31, L"GETSTR", 4, "", "", ""},
      {32, L"CHKNUM", 3, "", "1", ""},
      {33, L"SETSLIDER", 4, "", "", ""},
      {34, L"STATUS", 4, "", "", ""},
      {35, L"GETALLWIN", 4, "", "", ""},
      {36, L"GETTIME", 3, "", "2", ""},
      {37, L"LOGPRINT", 3, "", "", ""},
      {38, L"VAL", 3, "", "1,2", ""},
      {39, L"FOPEN", 3, "", "1", ""},
      {40, L"FCLOSE", 3, "", "", ""},
      {41, L"FGET", 3, "", "3", ""},
      {42, L"FPUT", 3, "", "2", ""},
      {43, L"SETCLEAR", 3, "1", "1,2", ""},
      {44, L"FORMAT", 3, "", "1,2", ""},
      {45, L"STOPFORM", 3, "", "", ""},
      {46, L"CHGMOJ", 3, "", "1,2,3", ""},
      {47, L"POFF", 3, "", "", ""},
      {48, L"CHKBTN", 4, "", "2", ""},
      {49, L"SLCTBOX", 3, "3+", "3,4+", ""},
      {50, L"MOUSEORG", 4, "", "", ""},
      {51, L"TRIM", 3, "", "1", ""},
      {52, L"GETITEM", 4, "", "3,4+", ""},
      {53, L"PEEKCOLOR", 4, "", "3", ""},
      {54, L"CHKIMG", 4, "", "1,2,3,4+", ""},
      {55, L"SAVEIMG", 4, "", "1,2,3,4+", ""},
      {56, L"KINDOFOS", 3, "", "", ""},
      {57, L"CHR", 3, "", "", ""},
      {58, L"ASC", 3, "", "1", ""},
      {59, L"GETKEYSTATE", 4, "", "", ""},
      {60, L"RANDOM", 3, "", "", ""},
      {61, L"LOCKHARD", 4, "", "", ""},
      {62, L"GETDIR", 3, "", "1,2,3", ""},
      {63, L"GETOLEITEM", 5, "1", "1", ""},
      {64, L"MUSCUR", 3, "", "", ""},
      {65, L"GETCTLHND", 4, "", "2", ""},
      {66, L"IDTOHND", 4, "", "", ""},
      {67, L"HNDTOID", 4, "", "", ""},
      {68, L"TOKEN", 3, "2", "1,2", ""},
      {69, L"CPUUSERATE", 3, "", "", ""},
      {70, L"RESIZE", 3, "1", "1", ""},
      {71, L"POSACC", 4, "", "", ""},
      {72, L"SPEAK", 3, "", "1", ""},
      {73, L"RECOSTATE", 3, "2+", "2,3,4+", ""},
      {74, L"DICTATE", 3, "", "", ""},
      {75, L"BALLOON", 3, "", "1,4+", "2,3"},
      {76, L"CREATEFORM", 5, "", "1,2,4+", ""},
      {77, L"GETFORMDATA", 5, "", "1,2", ""},
      {78, L"DELETEFILE", 3, "", "1", ""},
      {79, L"CREATEOLEOBJ", 5, "", "1", ""},
      {80, L"GETACTIVEOLEOBJ", 5, "", "1,2", ""},
      {81, L"LENGTHB", 3, "", "1", ""},
      {82, L"COPYB", 3, "", "1", ""},
      {83, L"POSB", 3, "", "1,2", ""},
      {84, L"SENSOR", 3, "", "", ""},
      {85, L"POPUPMENU", 3, "1", "1,2,3", ""},
      {86, L"ISUNICODE", 3, "", "1", ""},
      {87, L"FDELLINE", 3, "", "", ""},
      {92, L"DROPFILE", 4, "3+", "2,3,4+", ""},
      {93, L"STRCONV", 3, "", "1", ""},
      {94, L"IEGETDATA", 5, "", "1,2,3", ""},
      {95, L"IESETDATA", 5, "", "1,2,3,4+", ""},
      {96, L"SETFORMDATA", 5, "", "1,2,3", ""},
      {97, L"IELINK", 5, "", "1,2,3", ""},
      {98, L"ENCODE", 3, "", "1", ""},
      {99, L"DECODE", 3, "", "1", ""},
      {100, L"OLEEVENT", 5, "", "1,2,3,4+", ""},
      {101, L"REPLACE", 3, "", "1,2,3", ""},
      {102, L"ASCB", 3, "", "1", ""},
      {103, L"XLGETDATA", 5, "", "1,2,3,4+", ""},
      {104, L"XLSETDATA", 5, "2", "1,2,3,4+", ""},
      {105, L"XLACTIVATE", 5, "", "1,2,3", ""},
      {106, L"XLSHEET", 5, "", "1,2", ""},
      {107, L"XLOPEN", 5, "", "1,2,3,4+", ""},
      {108, L"XLCLOSE", 5, "", "1,2", ""},
      {109, L"VARTYPE", 3, "", "1", ""},
      {110, L"READINI", 3, "", "1,2,3", ""},
      {111, L"WRITEINI", 3, "", "1,2,3,4+", ""},
      {112, L"DELETEINI", 3, "", "1,2,3", ""},
      {113, L"IEGETSRC", 5, "", "1,2", ""},
      {114, L"BETWEENSTR", 3, "", "1,2,3", ""},
      {115, L"EVAL", 3, "", "1", ""},
      {116, L"GETSLCTLST", 4, "", "", ""},
      {117, L"CHRB", 3, "", "", ""},
      {118, L"SHIFTARRAY", 3, "1", "1", ""},
      {119, L"CALCARRAY", 3, "1", "1", ""},
      {120, L"SAFEARRAY", 3, "", "", ""},
      {121, L"POWERSHELL", 3, "", "1", ""},
      {122, L"SET8087CW", 3, "", "", ""},
      {123, L"SETHOTKEY", 4, "", "1,2,3", ""},
      {124, L"GETSLIDER", 4, "", "", ""},
      {125, L"SPLIT", 3, "", "1,2", ""},
      {126, L"JOIN", 3, "1", "1,2", ""},
      {127, L"SLICE", 3, "1", "1,2", ""},
      {128, L"QSORT", 3, "1,3+", "1,2,3,4+", ""},
      {129, L"IESETSRC", 5, "", "1,2,3", ""},
      {130, L"MONITOR", 4, "", "", ""},
      {131, L"CTRLTRD", 4, "", "", ""},
      {132, L"LOCKHARDEX", 4, "", "", ""},
      {133, L"LENGTHS", 3, "", "1", ""},
  };
  // 134 ids less 16 leaves 118 entries, so adding a builtin without an entry here stops the build.
  static_assert(std::size(table) == kBuiltinCount - 16);  // every id but the 16 math ones
  std::set<int32_t> listed;
  for (const TRoutingEntry& entry : table) {
    // Adds the id to every failure message inside the loop, since the checks below do not print it
    // themselves.
    SCOPED_TRACE(entry.id);
    listed.insert(entry.id);
    const TBuiltinRow& row = BuiltinDescription(entry.id);
    EXPECT_STREQ(row.Name, entry.name);
    // Any number other than 3 or 4 is taken as Automation, so a mistyped subsystem shows up as a
    // wrong owner.
    const TBuiltinOwner owner = entry.subsystem == 3   ? TBuiltinOwner::Library
                                : entry.subsystem == 4 ? TBuiltinOwner::WinAuto
                                                       : TBuiltinOwner::Automation;
    EXPECT_EQ(row.Owner, owner);
    EXPECT_TRUE(SamePositions(row.Unevaluated, ParsePositions(entry.unevaluated)));
    EXPECT_TRUE(SamePositions(row.TextAccepted, ParsePositions(entry.text)));
    EXPECT_TRUE(SamePositions(row.EmptyTextAccepted, ParsePositions(entry.emptyText)));
  }
  // The size check above cannot notice one id listed twice while another is left out. The set can:
  // the id left out is neither listed nor a math builtin, so the two sides differ.
  for (int32_t id = 0; id < kBuiltinCount; ++id)
    EXPECT_EQ(IsMathBuiltinId(id), listed.count(id) == 0) << id;
}

}  // namespace
}  // namespace trova
