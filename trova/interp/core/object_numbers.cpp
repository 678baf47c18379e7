#include "trova/interp/core/object_numbers.h"

#include <utility>

namespace trova {

void TObjectNumbers::Remember(const Value& object) {
  if (!object.isObject() || object.object() == nullptr) return;
  const auto number = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(object.object()));
  CsGuard guard(lock_);
  objects_.try_emplace(number, object);
}

bool TObjectNumbers::Find(uint64_t number, Value& out) {
  if (number == 0) {
    out = Value::Object(nullptr);
    return true;
  }
  CsGuard guard(lock_);
  const auto it = objects_.find(number);
  if (it == objects_.end()) return false;
  out = it->second;
  return true;
}

void TObjectNumbers::Clear() {
  std::unordered_map<uint64_t, Value> released;
  {
    CsGuard guard(lock_);
    released.swap(objects_);
  }
  // The objects are released outside the lock (a release may call back into a script).
}

}  // namespace trova
