#include "trova/builtins/sensor_builtin.h"

#include <initguid.h>  // defines the sensor manager's class and interface ids (selectany)
#include <sensorsapi.h>
#include <wrl/client.h>

#include <atomic>
#include <utility>

#include "trova/builtins/sensor_kinds.h"
#include "trova/interp/core/builtin_args_record.h"
#include "trova/interp/core/builtin_catalogue.h"

namespace trova {
namespace {

using Microsoft::WRL::ComPtr;

// Joins the calling thread to COM for one call when it has not joined yet; a thread that
// has (the GUI thread's apartment, a script thread's multithreaded one) keeps its own.
class TComForCall {
 public:
  TComForCall() : status_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
  ~TComForCall() {
    if (SUCCEEDED(status_)) CoUninitialize();
  }
  TComForCall(const TComForCall&) = delete;
  TComForCall& operator=(const TComForCall&) = delete;

 private:
  HRESULT status_;
};

// A listener that ignores what it hears: a sensor that has one is started and reports.
class TIdleSensorEvents final : public ISensorEvents {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_ISensorEvents)) {
      *out = static_cast<ISensorEvents*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE OnStateChanged(ISensor*, SensorState) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnDataUpdated(ISensor*, ISensorDataReport*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnEvent(ISensor*, REFGUID, IPortableDeviceValues*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnLeave(REFSENSOR_ID) override { return S_OK; }

 private:
  std::atomic<ULONG> refs_{1};
};

// Starts a sensor for the life of the owner (nullptr: nothing to start) and stops it after.
class TStartedSensor {
 public:
  explicit TStartedSensor(ISensor* sensor) {
    if (sensor == nullptr) return;
    ComPtr<ISensorEvents> events;
    events.Attach(new TIdleSensorEvents);
    if (SUCCEEDED(sensor->SetEventSink(events.Get()))) sensor_ = sensor;
  }
  ~TStartedSensor() {
    if (sensor_ != nullptr) sensor_->SetEventSink(nullptr);
  }
  TStartedSensor(const TStartedSensor&) = delete;
  TStartedSensor& operator=(const TStartedSensor&) = delete;

 private:
  ISensor* sensor_ = nullptr;
};

// The kind's field of the first sensor of its category; false when the category has none
// or the field holds no value of the kind.
bool ReadFirstSensor(ISensorManager& manager, const TSensorKind& kind, Value& out) {
  ComPtr<ISensorCollection> sensors;
  ULONG count = 0;
  if (FAILED(manager.GetSensorsByCategory(*kind.Category, sensors.GetAddressOf())) || !sensors ||
      FAILED(sensors->GetCount(&count)) || count == 0) {
    return false;
  }
  ComPtr<ISensor> sensor;
  if (FAILED(sensors->GetAt(0, sensor.GetAddressOf())) || !sensor) return false;

  const TStartedSensor started(IsLocationKind(kind) ? sensor.Get() : nullptr);
  ComPtr<ISensorDataReport> report;
  PROPVARIANT field;
  PropVariantInit(&field);
  const bool reported = SUCCEEDED(sensor->GetData(report.GetAddressOf())) && report &&
                        SUCCEEDED(report->GetSensorValue(*kind.Field, &field));
  const bool ok = SensorFieldValue(kind.Result, reported ? &field : nullptr, out);
  PropVariantClear(&field);
  return ok;
}

void SensorHandler(TUScript&, const TBuiltinArgs& args, Value& result, THensuFmt&) {
  SensorBuiltin(args.Int32(0), result);
}

}  // namespace

void SensorBuiltin(int32_t kind, Value& result) {
  result = Value::Str(std::wstring_view());
  const TSensorKind* row = FindSensorKind(kind);
  if (row == nullptr) return;
  const TComForCall com;
  ComPtr<ISensorManager> manager;
  if (FAILED(CoCreateInstance(CLSID_SensorManager, nullptr, CLSCTX_INPROC_SERVER, IID_ISensorManager,
                              reinterpret_cast<void**>(manager.GetAddressOf())))) {
    return;
  }
  Value value;
  if (ReadFirstSensor(*manager.Get(), *row, value)) result = std::move(value);
}

void RegisterSensorBuiltin(TBuiltinFiller& fill) { fill.Fill(L"SENSOR", &SensorHandler); }

}  // namespace trova
