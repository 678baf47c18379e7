// Parsed expressions shared by all threads: per-line slots for the first expressions
// evaluated at a prepared line (a builtin may evaluate a text of its own there, and the
// checker's text may differ from the run's), and a map from expression text for the
// others. An entry
// is published only once its parse is complete, so no thread ever sees a partial one.
#pragma once

#include <windows.h>

#include <atomic>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "trova/interp/base/expr_parse.h"

namespace trova {

class ExprCache {
 public:
  ExprCache() = default;
  ExprCache(const ExprCache&) = delete;
  ExprCache& operator=(const ExprCache&) = delete;

  // The parsed form of the text; parses and publishes it on the first use. holder
  // receives a private parse when the cache is full.
  const TParsedExpr* Get(std::wstring_view text, int32_t line,
                         std::unique_ptr<TParsedExpr>& holder);

  // Forgets every entry and sizes the line slots. No evaluation may run meanwhile.
  void Reset(size_t lineCount);

  size_t EntryCount();

 private:
  static constexpr size_t kMaxEntries = 100000;
  static constexpr size_t kSlotsPerLine = 2;

  SRWLOCK lock_ = SRWLOCK_INIT;
  std::unordered_map<std::wstring_view, std::unique_ptr<TParsedExpr>> map_;
  std::unique_ptr<std::atomic<const TParsedExpr*>[]> lines_;
  size_t lineCount_ = 0;
};

}  // namespace trova
