// SENSOR: reads one property of the machine's sensors (an SNSR_ kind) through the
// platform's sensor manager.
#pragma once

#include <cstdint>

#include "trova/common/value.h"

namespace trova {

class TBuiltinFiller;

// The kind's value from the first sensor of its category; the empty text when there is no
// sensor manager, no such sensor, no such kind or no value. Works on any thread: a thread
// without COM gets it for the call.
void SensorBuiltin(int32_t kind, Value& result);

void RegisterSensorBuiltin(TBuiltinFiller& fill);

}  // namespace trova
