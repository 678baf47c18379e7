// The camera program's camera object, reached only through late-bound IDispatch::Invoke with
// the dispatch ids it publishes. Every call reports whether it went through; a failed call
// changes nothing on our side, and the caller goes on with its next step.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <functional>
#include <string>

#include "olesite/com_ptr.h"

namespace kav::session {

// The class and the dispatch interface the camera program registers.
extern const CLSID kCameraClassId;
extern const IID kCameraInterfaceId;

namespace camera_ids {
inline constexpr DISPID kSetpoint = 2;       // single, °C
inline constexpr DISPID kCoolerOn = 3;       // Boolean
inline constexpr DISPID kBinX = 4, kBinY = 5;  // 16-bit
inline constexpr DISPID kLinkEnabled = 10;   // Boolean
inline constexpr DISPID kImageReady = 19;    // Boolean, read
inline constexpr DISPID kTemperature = 20;   // number, read
inline constexpr DISPID kSaveImage = 39;     // (path) -> Boolean
inline constexpr DISPID kExpose = 40;        // (seconds, frame kind by reference, filter)
inline constexpr DISPID kSetKeyword = 47;    // (name, value)
}  // namespace camera_ids

class CameraObject {
 public:
  // Creates the object from its class id; false (and no object) when it is not installed.
  bool Create();
  // Uses an object handed in (the caller keeps its own reference).
  void Attach(IDispatch* object);
  void Release() { object_.Reset(); }
  bool Exists() const { return static_cast<bool>(object_); }

  bool PutBool(DISPID id, bool value);
  bool PutSingle(DISPID id, float value);
  bool PutShort(DISPID id, short value);
  bool GetBool(DISPID id, bool* value);
  bool GetNumber(DISPID id, double* value);
  bool Expose(double seconds, short frameKind, short filter);
  bool SetKeyword(const std::wstring& name, const std::wstring& value);
  bool SaveImage(const std::wstring& path, bool* saved);

 private:
  bool Invoke(DISPID id, WORD flags, VARIANT* args, UINT count, VARIANT* result);
  olesite::ComPtr<IDispatch> object_;
};

// Replaces the creation by class id (tests hand in an object of their own; the maker returns a
// new reference or null). An empty function restores the creation by class id.
void SetCameraMakerForTest(std::function<IDispatch*()> maker);

}  // namespace kav::session
