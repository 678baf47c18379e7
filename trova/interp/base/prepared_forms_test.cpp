#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "trova/interp/base/prepared_program.h"

namespace trova {
namespace {

// The DIM line as preparation leaves it (its text without the keyword).
PreparedLineInfo PreparedDim(const std::wstring& text) {
  std::vector<PreparedLineInfo> info(1);
  info[0].Kind = kKindDim;
  BuildRunForms(info, {text});
  return std::move(info[0]);
}

// A DIM without values is cut into its declarators once, as the run would cut its text:
// names, index expressions (both bracket forms, blanks around); any DIM the cut would
// treat otherwise keeps no declarators and is cut when it runs.
TEST(PreparedFormsTest, DimWithoutValuesIsCutIntoItsDeclarators) {
  struct Case {
    std::wstring text;
    std::vector<std::wstring> names;  // empty: no declarators
    std::vector<std::vector<std::wstring>> indexes;
  };
  const std::vector<Case> cases = {
      {L"A[3]", {L"A"}, {{L"3"}}},
      {L"A[N], S, M[1][N + 1], C[1, 2]", {L"A", L"S", L"M", L"C"}, {{L"N"}, {}, {L"1", L"N + 1"}, {L"1", L"2"}}},
      {L"Q[F(1, 2)][ X ]", {L"Q"}, {{L"F(1, 2)", L"X"}}},
      {L"P[]", {L"P"}, {{}}},
      {L"A[1] = 5", {}, {}},
      {L"A, B = 2", {}, {}},
      {L"B[] = 1, 2", {}, {}},
      {L"A]B", {}, {}},
      {L"A[1]X", {}, {}},
      {L"Z[1][2][3][4][5][6][7][8][9][10][11][12][13][14][15][16][17]", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "DIM " << std::string(c.text.begin(), c.text.end()));
    const PreparedLineInfo line = PreparedDim(c.text);
    ASSERT_EQ(line.Declarators.size(), c.names.size());
    for (size_t i = 0; i < c.names.size(); ++i) {
      EXPECT_TRUE(line.Declarators[i].Name == c.names[i]);
      ASSERT_EQ(line.Declarators[i].Indexes.size(), c.indexes[i].size());
      for (size_t k = 0; k < c.indexes[i].size(); ++k) EXPECT_TRUE(line.Declarators[i].Indexes[k]->text == c.indexes[i][k]);
    }
  }
}

// DIM NAME = VALUE keeps its assignment form, and no declarators besides.
TEST(PreparedFormsTest, DimOfOneNameWithAValueIsAnAssignment) {
  const PreparedLineInfo line = PreparedDim(L"A = 1 + 2");
  ASSERT_NE(line.Statement, nullptr);
  EXPECT_TRUE(line.Statement->IsAssign);
  EXPECT_TRUE(line.Declarators.empty());
}

}  // namespace
}  // namespace trova
