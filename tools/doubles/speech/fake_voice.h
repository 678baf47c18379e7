// The stand-in voice registered as "Speech.SpVoice" in the test prefix.
#pragma once

#include <oaidl.h>

namespace speechdouble {

IDispatch* NewFakeVoice();  // one reference

}  // namespace speechdouble
