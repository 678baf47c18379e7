// The sensor kinds scripts name with the SNSR_ constants: for each, the platform's sensor
// category, the data field read from the category's first sensor and the kind of value it
// gives; and the conversion of a reported field into that value.
#pragma once

#include <windows.h>
#include <propidl.h>
#include <wtypes.h>

#include <cstdint>

#include "trova/common/value.h"

namespace trova {

enum class TSensorResult { Double, Presence, Text, Unsigned64 };

struct TSensorKind {
  int32_t Kind;
  const GUID* Category;
  const PROPERTYKEY* Field;
  TSensorResult Result;
};

// The kind's row; nullptr for a number no SNSR_ constant has.
const TSensorKind* FindSensorKind(int32_t kind);

// True for the location kinds, whose sensor reports only while it is started.
bool IsLocationKind(const TSensorKind& kind);

// The field's value as the kind gives it; false (out untouched) when the field holds no
// value of that kind. A presence field that is missing or not TRUE gives FALSE.
bool SensorFieldValue(TSensorResult result, const PROPVARIANT* field, Value& out);

}  // namespace trova
