/*
 * Keeps parsed expressions so that each text is normally parsed once and then shared between
 * threads. Get first tries the few slots of the script line without a lock, then the map under a
 * shared lock, and parses only when both miss. The map owns the expressions; the slots merely
 * point into it. Reset destroys them all, so it must not overlap with Get or with the use of a
 * returned pointer.
 */
#include "trova/interp/base/expr_cache.h"

namespace trova {

const TParsedExpr* ExprCache::Get(std::wstring_view text, int32_t line,
                                  std::unique_ptr<TParsedExpr>& holder) {
  const bool hasSlot = line > 0 && static_cast<size_t>(line) < lineCount_;
  std::atomic<const TParsedExpr*>* const slots = hasSlot ? &lines_[size_t(line) * kSlotsPerLine] : nullptr;
  if (hasSlot) {
    for (size_t k = 0; k < kSlotsPerLine; ++k) {
      const TParsedExpr* p = slots[k].load(std::memory_order_acquire);
      // Slots fill from the front and are emptied only by Reset, so the first null ends the
      // search.
      if (!p) break;
      if (p->text == text) return p;
    }
  }
  const TParsedExpr* found = nullptr;
  AcquireSRWLockShared(&lock_);
  auto it = map_.find(text);
  if (it != map_.end()) found = it->second.get();
  ReleaseSRWLockShared(&lock_);
  if (!found) {
    // Parsing happens outside the lock. Another thread may add the same text meanwhile, hence the
    // second lookup; its entry then wins and this one is dropped.
    std::unique_ptr<TParsedExpr> parsed = ParseExpression(text);
    AcquireSRWLockExclusive(&lock_);
    auto again = map_.find(text);
    if (again != map_.end()) {
      found = again->second.get();
    } else if (map_.size() < kMaxEntries) {
      found = parsed.get();
      // The view is taken before parsed is moved from; moving the pointer leaves the expression
      // itself in place.
      const std::wstring_view key = parsed->text;
      map_.emplace(key, std::move(parsed));
    }
    ReleaseSRWLockExclusive(&lock_);
    if (!found) {
      // The map is full, so the caller's holder owns the expression, and no slot may point to it.
      holder = std::move(parsed);
      return holder.get();
    }
  }
  if (hasSlot) {
    for (size_t k = 0; k < kSlotsPerLine; ++k) {
      const TParsedExpr* expected = nullptr;
      // On failure expected receives the slot's content; if that is already found, another thread
      // stored it. With all slots taken, the map still serves the text.
      if (slots[k].compare_exchange_strong(expected, found, std::memory_order_acq_rel) || expected == found) break;
    }
  }
  return found;
}

void ExprCache::Reset(size_t lineCount) {
  AcquireSRWLockExclusive(&lock_);
  map_.clear();
  const size_t slots = lineCount * kSlotsPerLine;
  lines_ = slots ? std::make_unique<std::atomic<const TParsedExpr*>[]>(slots) : nullptr;
  for (size_t i = 0; i < slots; ++i) lines_[i].store(nullptr, std::memory_order_relaxed);
  lineCount_ = lineCount;
  ReleaseSRWLockExclusive(&lock_);
}

size_t ExprCache::EntryCount() {
  AcquireSRWLockShared(&lock_);
  const size_t n = map_.size();
  ReleaseSRWLockShared(&lock_);
  return n;
}

}  // namespace trova
