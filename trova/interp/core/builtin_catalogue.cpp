/*
 * Gives each catalogue its own copy of the builtin descriptions and lets handlers be added to it
 * under fixed conditions. Both Fill overloads go through RowToFill, which returns the row or
 * records a reason, so a refused fill leaves all rows unchanged.
 */
#include "trova/interp/core/builtin_catalogue.h"

namespace trova {

TBuiltinCatalogue::TBuiltinCatalogue() {
  for (int32_t id = 0; id < kBuiltinCount; ++id) rows_[size_t(id)] = BuiltinDescription(id);
}

TBuiltinRow* TBuiltinCatalogue::RowToFill(TBuiltinOwner owner, std::wstring_view name,
                                          bool textHandler, bool handlerGiven) {
  const int32_t id = BuiltinIdOf(name);
  const wchar_t* refusal = nullptr;
  // The first test that fails names the reason. The id test must stay first, because the later
  // ones index rows_ with the id.
  if (id < 0) refusal = L": no such builtin";
  else if (rows_[size_t(id)].Owner != owner) refusal = L": owned by another subsystem";
  else if (rows_[size_t(id)].Filled()) refusal = L": filled twice";
  else if (!handlerGiven) refusal = L": no handler";
  else if (textHandler != (owner == TBuiltinOwner::Interp)) refusal = L": wrong kind of handler";
  if (refusal) {
    refusals_.push_back(std::wstring(name) + refusal);
    return nullptr;
  }
  return &rows_[size_t(id)];
}

bool TBuiltinCatalogue::Fill(TBuiltinOwner owner, std::wstring_view name, TBuiltinHandler handler) {
  TBuiltinRow* row = RowToFill(owner, name, false, handler != nullptr);
  if (row) row->Handler = handler;
  return row != nullptr;
}

bool TBuiltinCatalogue::Fill(TBuiltinOwner owner, std::wstring_view name, TTextBuiltinHandler handler) {
  TBuiltinRow* row = RowToFill(owner, name, true, handler != nullptr);
  if (row) row->TextHandler = handler;
  return row != nullptr;
}

std::vector<int32_t> TBuiltinCatalogue::FilledIds(TBuiltinOwner owner) const {
  std::vector<int32_t> ids;
  for (int32_t id = 0; id < kBuiltinCount; ++id)
    if (rows_[size_t(id)].Owner == owner && rows_[size_t(id)].Filled()) ids.push_back(id);
  return ids;
}

}  // namespace trova
