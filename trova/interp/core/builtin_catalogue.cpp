#include "trova/interp/core/builtin_catalogue.h"

namespace trova {

TBuiltinCatalogue::TBuiltinCatalogue() {
  for (int32_t id = 0; id < kBuiltinCount; ++id) rows_[size_t(id)] = BuiltinDescription(id);
}

bool TBuiltinCatalogue::Fill(TBuiltinOwner owner, std::wstring_view name, TBuiltinHandler handler) {
  const int32_t id = BuiltinIdOf(name);
  const wchar_t* refusal = nullptr;
  if (id < 0) refusal = L": no such builtin";
  else if (rows_[size_t(id)].Owner != owner) refusal = L": owned by another subsystem";
  else if (rows_[size_t(id)].Handler != nullptr) refusal = L": filled twice";
  else if (handler == nullptr) refusal = L": no handler";
  if (refusal) {
    refusals_.push_back(std::wstring(name) + refusal);
    return false;
  }
  rows_[size_t(id)].Handler = handler;
  return true;
}

std::vector<int32_t> TBuiltinCatalogue::FilledIds(TBuiltinOwner owner) const {
  std::vector<int32_t> ids;
  for (int32_t id = 0; id < kBuiltinCount; ++id)
    if (rows_[size_t(id)].Owner == owner && rows_[size_t(id)].Handler != nullptr) ids.push_back(id);
  return ids;
}

}  // namespace trova
