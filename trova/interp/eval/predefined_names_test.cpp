/*
 * Checks the names a script may use undeclared: constants, folder and window names, time parts and
 * special words. Some tests call the lookup functions directly and others go through Eval, which
 * also covers the order in which the evaluator asks them. The time and error texts come from the
 * fixture's scope, so tests set them there first. ExeMode and JapaneseUi are shared switches that
 * a test must put back.
 */
#include <set>

#include "trova/common/paths.h"
#include "trova/interp/core/builtin_catalogue.h"
#include "trova/interp/eval/declarations.h"
#include "trova/interp/eval/interp_test_support.h"
#include "trova/interp/eval/predefined_constants.h"
#include "trova/interp/eval/predefined_names.h"
#include "trova/interp/eval/special_names.h"
#include "trova/interp/load/reader.h"

namespace trova::testing {
namespace {

using PredefinedNamesTest = InterpTest;

// A set drops duplicates, so a name entered twice would leave fewer than 578 names.
TEST_F(PredefinedNamesTest, AllConstantsRegisteredOnce) {
  size_t count = 0;
  const TConstantEntry* entries = PredefinedConstantEntries(count);
  EXPECT_EQ(count, 578u);
  std::set<std::wstring> names;
  for (size_t i = 0; i < count; ++i) names.insert(entries[i].name);
  EXPECT_EQ(names.size(), 578u);
  // The filled table must be as large as the source table, which shows that no entry overwrote
  // another.
  EXPECT_EQ(s->BuiltinConstTable->Count(), 578);
}

TEST_F(PredefinedNamesTest, ConstantValues) {
  struct Row {
    const wchar_t* name;
    double value;
  };
  // SLCT_n is 1 shifted left by n - 1: SLCT_8 is 128 and SLCT_31 is 1 << 30, the highest bit below
  // the int32 sign. SLCT_32 therefore belongs to the rows that must miss, as does G_MOUSE_Z, which
  // has a known prefix but no value.
  const Row rows[] = {
      {L"CLICK", 0},           {L"WHEEL", 9},           {L"F_WRITE16", 64},
      {L"F_LINECOUNT", -1},    {L"P_TROVA_REEXEC", 16384}, {L"ST_ISID", 21},
      {L"SC_FULLWIDTH", 0x800000}, {L"CLK_ACCV", 0x40008000}, {L"CHK_TREEVIEW", 0x8000010},
      {L"ITM_ACCTXTV", 0x40800000}, {L"FOM_GETVALUE", -59999999}, {L"ERR_VALUE", -999999},
      {L"CUR_WAIT", 16},       {L"IMG_MSK_BGR1", 0x010101}, {L"IMG_MSK_BGR6", 0x3F3F3F},
      {L"IMG_MSK_B1", 0x10000}, {L"IMG_MSK_B8", 0xFF0000}, {L"IMG_MSK_G8", 0xFF00},
      {L"IMG_MSK_R8", 255},    {L"VAR_USTR", 258},      {L"VAR_ARRAY", 8192},
      {L"HASH_REMOVEALL", -109}, {L"SNSR_LOCATION_COUNTRYREGION", 67},
      {L"SLCT_1", 1},          {L"SLCT_8", 128},        {L"SLCT_31", 1073741824},
      {L"SLCT_NUM", 128},      {L"VK_A", 65},           {L"VK_Z", 90},
      {L"VK_0", 48},           {L"VK_9", 57},           {L"VK_START", 92},
      {L"VK_RWIN", 92},        {L"VK_WIN", 91},         {L"VK_RRETURN", 901},
      {L"VK_RENTER", 901},     {L"VK_RETURN", 13},      {L"VK_ESCAPE", 27},
      {L"VK_LSHIFT", 160},     {L"VK_F12", 123},        {L"VK_OEM_BACKTAB", 245},
      {L"vk_a", 65},           {L"GET_TROVA_VER", 5.11}, {L"GET_TROVA_PRO", 1},
      {L"SLCT_32", kNotPredefined}, {L"G_MOUSE_Z", kNotPredefined},
  };
  // Exact comparison works because int32 values fit a double exactly; the currency 51100 / 10000
  // must give the same double as the literal 5.11.
  for (const Row& row : rows)
    EXPECT_EQ(PredefinedNumber(*s, row.name), row.value) << row.name;
  // PredefinedNumber returns a plain double, so the Boolean type can be seen just by reading the
  // table itself.
  Value pro;
  ASSERT_TRUE(s->BuiltinConstTable->TryGetValue(L"GET_TROVA_PRO", pro));
  EXPECT_EQ(pro.type(), VType::Boolean);
  EXPECT_EQ(pro.rawInt(), 1);
}

// An id is the position in the name list, so 134 names end at id 133. Inserting a name in the
// middle would shift the ids that Compute and the dispatch rely on.
TEST_F(PredefinedNamesTest, BuiltinNameIds) {
  EXPECT_EQ(s->BuiltinNames->Count(), 134);
  EXPECT_EQ(s->BuiltinNames->IndexOf(L"LENGTHS"), 133);
  EXPECT_EQ(s->BuiltinNames->IndexOf(L"lengths"), 133);
  EXPECT_EQ(s->BuiltinNames->IndexOf(L"CEIL"), 88);
  EXPECT_EQ(s->BuiltinNames->IndexOf(L"EVAL"), 115);
  // Going through the whole id range catches a math range that is too wide as well as one that is
  // too narrow.
  for (int32_t id = 0; id < kBuiltinCount; ++id)
    EXPECT_EQ(IsMathBuiltinId(id), id <= 11 || (id >= 88 && id <= 91));
}

TEST_F(PredefinedNamesTest, FolderAndSpecialNames) {
  // Both spellings must give the same marker text.
  EXPECT_EQ(GetFolderOrSpecialName(*s, L"GET_BALLOON_WIN"), L"__GET_FUKIDASI_WIN__");
  EXPECT_EQ(GetFolderOrSpecialName(*s, L"GET_FUKIDASI_WIN"), L"__GET_FUKIDASI_WIN__");
  EXPECT_EQ(GetFolderOrSpecialName(*s, L"GET_MENU_HND"), L"__GET_MENU_HND__");
  // An empty text means that the name is unknown; ReadSpecialName relies on this to go on to its
  // next source.
  EXPECT_EQ(GetFolderOrSpecialName(*s, L"GET_NOTHING_SUCH"), L"");
  EXPECT_EQ(GetFolderOrSpecialName(*s, L"EMPTYPARAM"), L"__EMPTYPARAM__");
  EXPECT_FALSE(GetFolderOrSpecialName(*s, L"GET_WIN_DIR").empty());
  // Folder names come without a trailing backslash, so a script adds its own before a file name.
  EXPECT_NE(GetFolderOrSpecialName(*s, L"GET_WIN_DIR").back(), L'\\');
  EXPECT_EQ(TextOf(Eval(L"EMPTYPARAM").value), L"__EMPTYPARAM__");
  EXPECT_EQ(Eval(L"G_IMG_X").value.rawInt(), -999999);
  // The width depends on the machine, so the test asks just that the name is evaluated without an
  // error.
  EXPECT_FALSE(Eval(L"G_SCREEN_W").failed);
}

TEST_F(PredefinedNamesTest, ProgramNameIsTheMainCaption) {
  // The program name is read from entry 1 of the window titles, not from a file path.
  s->OwnWindowTitles[1] = L"job.TQV";
  EXPECT_EQ(TextOf(Eval(L"GET_TROVA_NAME").value), L"job.TQV");
  ExeMode = true;
  // In ExeMode the same caption gets .EXE added to it.
  EXPECT_EQ(GetFolderOrSpecialName(*s, L"GET_TROVA_NAME"), L"job.TQV.EXE");
  // The switch outlives the test, so leaving it on would change the program name in later ones.
  ExeMode = false;
}

// The load-time constants know the five folder names, with the values a running script sees.
TEST_F(PredefinedNamesTest, LoadTimeFolderNamesMatchTheRunTimeOnes) {
  // The reader works without a script, so its folder values come from a separate path that could
  // drift from the run-time one.
  TReadTqvFile reader;
  for (const wchar_t* name : {L"GET_WIN_DIR", L"GET_SYS_DIR", L"GET_CUR_DIR", L"GET_TROVA_DIR", L"GET_APPDATA_DIR"}) {
    SCOPED_TRACE(name);
    const std::wstring value = reader.ResolveConstName(name);
    // This has to stop the test, because back() on an empty string is undefined.
    ASSERT_FALSE(value.empty());
    EXPECT_NE(value.back(), L'\\');
    EXPECT_EQ(value, GetFolderOrSpecialName(*s, name));
  }
  // Names that depend on a running script have no load-time value and give an empty text.
  EXPECT_EQ(reader.ResolveConstName(L"GET_TROVA_NAME"), L"");
  EXPECT_EQ(reader.ResolveConstName(L"GET_ACTIVE_WIN"), L"");
}

TEST_F(PredefinedNamesTest, TimeNames) {
  // 2023-01-01 (a Sunday) 13:45:07.089
  const double stamp = 44927.0 + (13 * 3600 + 45 * 60 + 7.089) / 86400.0;
  // The time names read this stamp and not the clock, so the expected texts are fixed. Day 44927
  // counts from 1899-12-30, and the time of day is the fraction 49507.089 / 86400, about 0.573.
  scope.TimeStamp = stamp;
  struct Row {
    const wchar_t* name;
    const wchar_t* text;
  };
  // Codes without a digit give plain numbers, so 7 seconds read as 7; those ending in 2 are padded
  // texts such as 07, with three digits for milliseconds. Weekdays count from Sunday as 0.
  const Row rows[] = {
      {L"G_TIME_YY", L"2023"}, {L"G_TIME_MM", L"1"},   {L"G_TIME_DD", L"1"},
      {L"G_TIME_HH", L"13"},   {L"G_TIME_NN", L"45"},  {L"G_TIME_SS", L"7"},
      {L"G_TIME_ZZ", L"89"},   {L"G_TIME_WW", L"0"},   {L"G_TIME_YY4", L"2023"},
      {L"G_TIME_YY2", L"23"},  {L"G_TIME_MM2", L"01"}, {L"G_TIME_DD2", L"01"},
      {L"G_TIME_HH2", L"13"},  {L"G_TIME_NN2", L"45"}, {L"G_TIME_SS2", L"07"},
      {L"G_TIME_ZZ2", L"089"},
  };
  for (const Row& row : rows) EXPECT_EQ(TextOf(Eval(row.name).value), row.text);
  // An unknown suffix is no time name and ends in the usual error for undefined names.
  EXPECT_EQ(Eval(L"G_TIME_XX").error, L"It isn't defined: G_TIME_XX");
}

TEST_F(PredefinedNamesTest, SpecialWordsAndTryTexts) {
  scope.TryErrMsg = L"boom";
  // Three kinds of no value that must stay apart: Null, an object without a pointer, and Empty.
  EXPECT_EQ(Eval(L"NULL").value.type(), VType::Null);
  EXPECT_TRUE(Eval(L"NOTHING").value.isNothing());
  EXPECT_EQ(Eval(L"EMPTY").value.type(), VType::Empty);
  ResetErrors();
  scope.TryErrMsg = L"boom";
  Value v;
  EvalExpr(*s, L"TRY_ERRMSG", scope, v);
  EXPECT_EQ(TextOf(v), L"boom");
  EXPECT_EQ(TextOf(Eval(L"COM_ERR_FLG").value), L"False");
}

}  // namespace
}  // namespace trova::testing

namespace trova::testing {
namespace {

// The errors are collected while the switch is on and compared after it is off again.
TEST_F(PredefinedNamesTest, MessagesFollowTheUserInterfaceLanguage) {
  JapaneseUi = true;
  const std::wstring undefined = Eval(L"NOPE").error;
  // Index 5 lies beyond the declared A[1], which brings up the array message and not the one for
  // an undefined name.
  const std::wstring exceeded = ErrorOf([&] {
    ExecDim(*s, L"A[1]", scope);
    Value v;
    EvalExpr(*s, L"A[5]", scope, v);
  });
  // The missing right operand is reported with the text for a type mismatch or overflow.
  const std::wstring type = Eval(L"1 +").error;
  JapaneseUi = false;
  EXPECT_EQ(undefined, L"変数: NOPE が定義されていません");
  EXPECT_EQ(exceeded, L"変数: A 配列をオーバーしてます");
  EXPECT_EQ(type, L"型が合っていない or オーバーフロー");
}

}  // namespace
}  // namespace trova::testing
