// The objects whose reference numbers the builtin argument model handed out during a
// run: a number a script got back from an object argument (VARTYPE(obj) prints it, a
// number position reads it) may be turned back into that object (VARTYPE(n,
// VAR_DISPATCH)), and only such a number. Each object is held once until the run ends,
// so that a number never outlives its object.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "trova/common/critical_section.h"
#include "trova/common/value.h"

namespace trova {

class TObjectNumbers {
 public:
  // The value's object (not NOTHING) is kept under its reference number.
  void Remember(const Value& object);
  // The object of a number handed out in this run: true and the object in out; 0 gives
  // NOTHING. False for any other number.
  bool Find(uint64_t number, Value& out);
  // Lets every object go (the end of a run).
  void Clear();

 private:
  CriticalSection lock_;
  std::unordered_map<uint64_t, Value> objects_;
};

}  // namespace trova
