#include "trova/interp/base/expr_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trova {
namespace {

// Each text gets its own parse wherever it is asked for: in a line's slots, past them, at
// a line without slots, and again after the first asks filled the slots.
TEST(ExprCacheTest, EveryTextGetsItsOwnParseAtAnyLine) {
  ExprCache cache;
  cache.Reset(4);
  const std::vector<std::wstring> texts = {L"A + 1", L"B", L"C * 2", L"A + 1 ", L"D"};
  const int32_t lines[] = {1, 1, 1, 2, 0, 9};
  std::vector<const TParsedExpr*> first;
  for (int round = 0; round < 2; ++round) {
    size_t n = 0;
    for (int32_t line : lines) {
      for (const std::wstring& text : texts) {
        SCOPED_TRACE(testing::Message() << "round " << round << ", line " << line << ", text " << text);
        std::unique_ptr<TParsedExpr> holder;
        const TParsedExpr* parsed = cache.Get(text, line, holder);
        ASSERT_NE(parsed, nullptr);
        EXPECT_EQ(parsed->text, text);
        EXPECT_EQ(holder, nullptr);
        if (round == 0) first.push_back(parsed);
        else EXPECT_EQ(parsed, first[n]);
        ++n;
      }
    }
  }
  EXPECT_EQ(cache.EntryCount(), texts.size());
}

}  // namespace
}  // namespace trova
