// The recognition-context event interface of the platform's speech automation, as our
// event sink and the test double of the recognizer both name it.
#pragma once

#include <windows.h>

namespace trova {

// _ISpeechRecoContextEvents
inline constexpr GUID kRecoContextEventsIid = {0x7B8FCB42, 0x0E9D, 0x4F00, {0xA0, 0x48, 0x7B, 0x04, 0xD6, 0x17, 0x9D, 0x3D}};
// Recognition(StreamNumber, StreamPosition, RecognitionType, Result)
constexpr DISPID kRecognitionDispId = 7;

}  // namespace trova
