/*
 * Copies the predefined constant table into the script's BuiltinConstTable, turning the two marker
 * values into a currency and the script's TrueValue on the way. Other entries become 32-bit
 * integers, so their values must fit.
 */
#include "trova/interp/eval/predefined_constants.h"

#include "trova/common/namemaps.h"
#include "trova/interp/core/script.h"

namespace trova {

void RegisterBuiltinConstants(TUScript& s) {
  size_t count = 0;
  const TConstantEntry* entries = PredefinedConstantEntries(count);
  for (size_t i = 0; i < count; ++i) {
    const TConstantEntry& e = entries[i];
    Value v;
    if (e.value == kTrovaVersionMarker) {
      v = Value::Integral(VType::Currency, kTrovaVersionCurrency);
    } else if (e.value == kTrueMarker) {
      v = s.TrueValue;
    } else {
      v = Value::Int32(static_cast<int32_t>(e.value));
    }
    s.BuiltinConstTable->SetValue(e.name, v);
  }
}

}  // namespace trova
