// A sensor manager of our own for the tests (Wine has none): an in-process COM server that
// regsvr32 registers under the platform sensor manager's class id, in the test prefix only.
// It serves the sensors of the INI file named by TROVA_SENSOR_FIXTURE, one section each:
//   [Lamp]
//   Category={17A665C0-9063-4216-B202-5C7A255E18CE}
//   {E4C77CE2-DCB7-46E9-8439-4FEC548833A6} 2=R8:412.5
//   OnlyWhileStarted=1
// A field key is the data field's format id and property id; its value a type (R8, I4, UI8,
// BOOL, LPWSTR) and the value. A sensor marked OnlyWhileStarted reports only while a
// listener is set, as a location sensor does. Without the variable there are no sensors.
#include <windows.h>
#include <olectl.h>

#include <initguid.h>  // defines the sensor ids this file uses (selectany)
#include <sensorsapi.h>
#include <sensors.h>
#include <wrl/client.h>

#include <atomic>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

// The linker defines this symbol at the start of the loaded module, so its address doubles as the
// module handle. DllRegisterServer needs that to find the path of this DLL rather than that of the
// program that loaded it.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

using Microsoft::WRL::ComPtr;

// Counts live COM objects and LockServer locks together. DllCanUnloadNow lets the DLL go at zero,
// so an object that failed to count itself could have its code unloaded while a client still holds
// it.
std::atomic<long> gLiveObjects{0};

// The IUnknown part every object of this server shares.
template <class I>
class TUnknown : public I {
 public:
  // A new object already holds one reference, that of whoever called new. Hence the callers below
  // take it with ComPtr::Attach, which adds none; plain assignment would leave a count of 2 and
  // the object would never be freed.
  TUnknown() { ++gLiveObjects; }
  virtual ~TUnknown() { --gLiveObjects; }
  TUnknown(const TUnknown&) = delete;
  TUnknown& operator=(const TUnknown&) = delete;

  // Answers IUnknown and the one interface I; other ids get E_NOINTERFACE and a null pointer.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, __uuidof(I))) {
      *out = static_cast<I*>(this);
      this->AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    // The new count is kept in a local because refs_ is gone once the object has deleted itself.
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 private:
  std::atomic<ULONG> refs_{1};
};

// Copied bit by bit and without a destructor, so a copy shares any string the value points to. The
// TSensorEntry that holds the field is what clears it.
struct TField {
  PROPERTYKEY Key{};
  PROPVARIANT Value{};
};

// One section of the fixture. It owns the values in Fields, which is why it can be moved but not
// copied: two copies would free the same strings.
struct TSensorEntry {
  GUID Category{};
  bool OnlyWhileStarted = false;
  std::vector<TField> Fields;

  TSensorEntry() = default;
  TSensorEntry(const TSensorEntry&) = delete;
  TSensorEntry& operator=(const TSensorEntry&) = delete;
  // Moving takes the vector's storage and leaves the source without fields, so the source's
  // destructor has nothing to clear. The vector in LoadFixture needs this constructor to grow.
  TSensorEntry(TSensorEntry&& other) noexcept
      : Category(other.Category), OnlyWhileStarted(other.OnlyWhileStarted), Fields(std::move(other.Fields)) {}
  ~TSensorEntry() {
    for (TField& field : Fields) PropVariantClear(&field.Value);
  }
};

// --- the fixture

bool ParseKey(const std::wstring& text, PROPERTYKEY& key) {
  const size_t close = text.find(L'}');
  if (text.empty() || text[0] != L'{' || close == std::wstring::npos) return false;
  if (FAILED(IIDFromString(text.substr(0, close + 1).c_str(), &key.fmtid))) return false;
  key.pid = static_cast<DWORD>(wcstoul(text.c_str() + close + 1, nullptr, 10));
  return true;
}

// Splits at the first colon: "R8:412.5" gives the type "R8" and the data "412.5". Later colons
// stay in the data, so "LPWSTR:a:b" holds "a:b". The type names are matched with their case.
bool ParseValue(const std::wstring& text, PROPVARIANT& value) {
  const size_t colon = text.find(L':');
  if (colon == std::wstring::npos) return false;
  const std::wstring type = text.substr(0, colon);
  const wchar_t* data = text.c_str() + colon + 1;
  // From here on the value is VT_EMPTY until a type is set, so a refused type leaves nothing to
  // free.
  PropVariantInit(&value);
  if (type == L"R8") {
    value.vt = VT_R8;
    value.dblVal = wcstod(data, nullptr);
  } else if (type == L"I4") {
    value.vt = VT_I4;
    value.lVal = static_cast<LONG>(wcstol(data, nullptr, 10));
  } else if (type == L"UI8") {
    value.vt = VT_UI8;
    value.uhVal.QuadPart = wcstoull(data, nullptr, 10);
  } else if (type == L"BOOL") {
    value.vt = VT_BOOL;
    value.boolVal = wcstol(data, nullptr, 10) != 0 ? VARIANT_TRUE : VARIANT_FALSE;
  } else if (type == L"LPWSTR") {
    // The string must come from the COM task allocator, since PropVariantClear frees it with
    // CoTaskMemFree. The size counts the terminating null: "ab" takes 3 characters.
    const size_t bytes = (wcslen(data) + 1) * sizeof(wchar_t);
    value.pwszVal = static_cast<wchar_t*>(CoTaskMemAlloc(bytes));
    if (value.pwszVal == nullptr) return false;
    memcpy(value.pwszVal, data, bytes);
    // Set last, so that a failed allocation does not leave a value that claims to hold a string.
    value.vt = VT_LPWSTR;
  } else {
    return false;
  }
  return true;
}

// "a\0b\0\0" lists as the profile functions write them.
std::vector<std::wstring> SplitList(const std::vector<wchar_t>& buffer, DWORD length) {
  std::vector<std::wstring> items;
  // For "a\0b\0\0" the length is 4, without the final null. The items start at 0 and 2, and the
  // loop ends at 4. An empty item ends the list too, so an empty section gives no items.
  for (DWORD at = 0; at < length && buffer[at] != L'\0';) {
    items.emplace_back(&buffer[at]);
    // The extra 1 steps over the item's own null.
    at += static_cast<DWORD>(items.back().size()) + 1;
  }
  return items;
}

// Each call gives a fresh, zeroed buffer; the loader passes its size on to the profile functions.
std::vector<wchar_t> ProfileBuffer() { return std::vector<wchar_t>(32768); }

// Reads the whole fixture into entries, one per section and in file order. A section without a
// Category keeps the zero GUID and is still listed under SENSOR_CATEGORY_ALL. Lines without "="
// and fields that do not parse are skipped, so a misspelt field shows up as a missing one.
std::vector<TSensorEntry> LoadFixture() {
  std::vector<TSensorEntry> sensors;
  wchar_t path[MAX_PATH] = {};
  // The profile functions look for a bare file name in the Windows directory, so the variable
  // should hold a full path.
  if (GetEnvironmentVariableW(L"TROVA_SENSOR_FIXTURE", path, MAX_PATH) == 0) return sensors;
  std::vector<wchar_t> names = ProfileBuffer();
  const DWORD namesLength = GetPrivateProfileSectionNamesW(names.data(), DWORD(names.size()), path);
  for (const std::wstring& section : SplitList(names, namesLength)) {
    std::vector<wchar_t> lines = ProfileBuffer();
    const DWORD length = GetPrivateProfileSectionW(section.c_str(), lines.data(), DWORD(lines.size()), path);
    TSensorEntry sensor;
    for (const std::wstring& line : SplitList(lines, length)) {
      // The first "=" divides the line, so a value may contain further ones.
      const size_t equals = line.find(L'=');
      if (equals == std::wstring::npos) continue;
      const std::wstring name = line.substr(0, equals), value = line.substr(equals + 1);
      TField field;
      if (name == L"Category") {
        IIDFromString(value.c_str(), &sensor.Category);
      } else if (name == L"OnlyWhileStarted") {
        // Exactly "1" switches this on; "true" or "yes" leaves it off.
        sensor.OnlyWhileStarted = value == L"1";
      } else if (ParseKey(name, field.Key) && ParseValue(value, field.Value)) {
        // The bitwise copy hands the value over to the sensor. The local field has no destructor,
        // so a string in it is freed once, by the entry.
        sensor.Fields.push_back(field);
      }
    }
    // Moved because entries cannot be copied; the local one is left without fields and clears
    // nothing.
    sensors.push_back(std::move(sensor));
  }
  return sensors;
}

// --- the objects

class TReport final : public TUnknown<ISensorDataReport> {
 public:
  // The report refers to the manager's entry instead of copying it, and holds a reference to the
  // manager so that the entry outlives every other pointer the client lets go.
  TReport(const TSensorEntry& entry, IUnknown* owner) : entry_(entry), owner_(owner) {}

  // Gives the UTC time of this call, not the time at which the report was made, so two calls on
  // one report can differ.
  HRESULT STDMETHODCALLTYPE GetTimestamp(SYSTEMTIME* time) override {
    if (time == nullptr) return E_POINTER;
    GetSystemTime(time);
    return S_OK;
  }
  // Looks the key up among the sensor's fields; both the format id and the property id must match.
  // The first match wins if the fixture repeats a key. PropVariantCopy duplicates a string, so the
  // caller clears its own value and the fixture's stays intact.
  HRESULT STDMETHODCALLTYPE GetSensorValue(REFPROPERTYKEY key, PROPVARIANT* value) override {
    if (value == nullptr) return E_POINTER;
    for (const TField& field : entry_.Fields)
      if (IsEqualPropertyKey(field.Key, key)) return PropVariantCopy(value, &field.Value);
    return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
  }
  HRESULT STDMETHODCALLTYPE GetSensorValues(IPortableDeviceKeyCollection*, IPortableDeviceValues**) override {
    return E_NOTIMPL;
  }

 private:
  const TSensorEntry& entry_;
  ComPtr<IUnknown> owner_;  // the manager, which owns entry_
};

class TSensor final : public TUnknown<ISensor> {
 public:
  // Holds the manager for the same reason as the report. The manager keeps no pointer back to its
  // sensors, so this makes no reference cycle.
  TSensor(const TSensorEntry& entry, IUnknown* owner) : entry_(entry), owner_(owner) {}

  HRESULT STDMETHODCALLTYPE GetCategory(SENSOR_CATEGORY_ID* category) override {
    if (category == nullptr) return E_POINTER;
    *category = entry_.Category;
    return S_OK;
  }
  // Makes a new report on each call; its first reference goes to the caller.
  HRESULT STDMETHODCALLTYPE GetData(ISensorDataReport** report) override {
    if (report == nullptr) return E_POINTER;
    *report = nullptr;
    // The check is made on each call, so clearing the listener makes such a sensor not ready
    // again, while reports handed out earlier go on answering.
    if (entry_.OnlyWhileStarted && !listener_) return HRESULT_FROM_WIN32(ERROR_NOT_READY);
    *report = new TReport(entry_, owner_.Get());
    return S_OK;
  }
  // Assigning to the ComPtr references the new listener and releases the old one; null removes it.
  // The listener is never called: its presence alone is what GetData looks at.
  HRESULT STDMETHODCALLTYPE SetEventSink(ISensorEvents* events) override {
    listener_ = events;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE GetID(SENSOR_ID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetType(SENSOR_TYPE_ID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetFriendlyName(BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetProperty(REFPROPERTYKEY, PROPVARIANT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetProperties(IPortableDeviceKeyCollection*, IPortableDeviceValues**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetSupportedDataFields(IPortableDeviceKeyCollection**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetProperties(IPortableDeviceValues*, IPortableDeviceValues**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SupportsDataField(REFPROPERTYKEY, VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetState(SensorState*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SupportsEvent(REFGUID, VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetEventInterest(GUID**, ULONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetEventInterest(GUID*, ULONG) override { return E_NOTIMPL; }

 private:
  const TSensorEntry& entry_;
  // The manager that owns entry_; it must live as long as this sensor.
  ComPtr<IUnknown> owner_;
  ComPtr<ISensorEvents> listener_;
};

class TCollection final : public TUnknown<ISensorCollection> {
 public:
  // Takes over the caller's reference. GetSensorsByCategory fills the collection with this before
  // handing it out, as the interface's own Add is not implemented.
  void Append(ComPtr<ISensor> sensor) { sensors_.push_back(std::move(sensor)); }

  // Indexes start at 0. An index past the end gives E_INVALIDARG and a null pointer.
  HRESULT STDMETHODCALLTYPE GetAt(ULONG index, ISensor** sensor) override {
    if (sensor == nullptr) return E_POINTER;
    *sensor = nullptr;
    if (index >= sensors_.size()) return E_INVALIDARG;
    // CopyTo adds a reference for the caller; the collection keeps its own.
    return sensors_[index].CopyTo(sensor);
  }
  HRESULT STDMETHODCALLTYPE GetCount(ULONG* count) override {
    if (count == nullptr) return E_POINTER;
    *count = static_cast<ULONG>(sensors_.size());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Add(ISensor*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Remove(ISensor*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE RemoveByID(REFSENSOR_ID) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Clear() override { return E_NOTIMPL; }

 private:
  std::vector<ComPtr<ISensor>> sensors_;
};

class TManager final : public TUnknown<ISensorManager> {
 public:
  // The fixture is read once per manager, so a changed file or variable shows in the next manager
  // created. The vector does not change afterwards, which keeps the references held by sensors and
  // reports valid.
  TManager() : sensors_(LoadFixture()) {}

  // Builds a new collection of new sensor objects on each call, so a listener set on a sensor from
  // one call is not seen by the sensor object from another.
  HRESULT STDMETHODCALLTYPE GetSensorsByCategory(REFSENSOR_CATEGORY_ID category,
                                                 ISensorCollection** found) override {
    if (found == nullptr) return E_POINTER;
    *found = nullptr;
    ComPtr<TCollection> collection;
    collection.Attach(new TCollection);
    for (const TSensorEntry& entry : sensors_) {
      // SENSOR_CATEGORY_ALL matches each entry; any other id must equal the entry's own category.
      if (!IsEqualGUID(category, SENSOR_CATEGORY_ALL) && !IsEqualGUID(category, entry.Category)) continue;
      ComPtr<ISensor> sensor;
      sensor.Attach(new TSensor(entry, static_cast<ISensorManager*>(this)));
      collection->Append(std::move(sensor));
    }
    ULONG count = 0;
    collection->GetCount(&count);
    if (count == 0) return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);  // as the platform answers
    *found = collection.Detach();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetSensorsByType(REFSENSOR_TYPE_ID, ISensorCollection**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetSensorByID(REFSENSOR_ID, ISensor**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetEventSink(ISensorManagerEvents*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE RequestPermissions(HWND, ISensorCollection*, WINBOOL) override { return E_NOTIMPL; }

 private:
  std::vector<TSensorEntry> sensors_;
};

class TFactory final : public TUnknown<IClassFactory> {
 public:
  // Each call creates a separate manager, which loads the fixture anew.
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    ComPtr<ISensorManager> manager;
    manager.Attach(new TManager);
    // QueryInterface raises the count from 1 to 2 and the ComPtr drops it back to 1, the caller's.
    // If iid is refused, the same release brings it to 0 and destroys the manager.
    return manager->QueryInterface(iid, out);
  }
  // A lock counts like a live object and keeps the DLL loaded; each lock needs its matching
  // unlock.
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    if (lock) {
      ++gLiveObjects;
    } else {
      --gLiveObjects;
    }
    return S_OK;
  }
};

// --- registration

std::wstring ClassKey() {
  // StringFromGUID2 writes 38 characters, braces included, and a null, which fits in 64.
  wchar_t id[64] = {};
  StringFromGUID2(CLSID_SensorManager, id, 64);
  return std::wstring(L"CLSID\\") + id;
}

// Opens or creates the key under HKEY_CLASSES_ROOT and writes one string value; a null name writes
// the key's default value.
bool SetText(const std::wstring& path, const wchar_t* name, const std::wstring& value) {
  HKEY key;
  if (RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return false;
  }
  // The size is in bytes and includes the null: "Both" is stored as 10 bytes.
  const LONG status = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                     static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

}  // namespace

// COM's way in: it asks here for the class factory, and the factory's CreateInstance makes the
// manager. Other class ids are refused.
extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (!IsEqualCLSID(clsid, CLSID_SensorManager)) return CLASS_E_CLASSNOTAVAILABLE;
  ComPtr<IClassFactory> factory;
  factory.Attach(new TFactory);
  return factory->QueryInterface(iid, out);
}

extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() { return gLiveObjects == 0 ? S_OK : S_FALSE; }

// Both apartments: a script thread (multithreaded) and the GUI thread meet the objects
// directly, as no proxies for these interfaces exist in the test prefix.
extern "C" HRESULT STDAPICALLTYPE DllRegisterServer() {
  wchar_t module[MAX_PATH] = {};
  GetModuleFileNameW(reinterpret_cast<HMODULE>(&__ImageBase), module, MAX_PATH);
  const std::wstring key = ClassKey();
  // The steps stop at the first failure. Keys written before it stay, and DllUnregisterServer
  // removes them.
  const bool ok = SetText(key, nullptr, L"Sensor manager (test stand-in)") &&
                  SetText(key + L"\\InprocServer32", nullptr, module) &&
                  SetText(key + L"\\InprocServer32", L"ThreadingModel", L"Both");
  return ok ? S_OK : SELFREG_E_CLASS;
}

extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer() {
  // Deletes the class key with its subkeys. The result is ignored, so unregistering a class that
  // was never registered succeeds as well.
  RegDeleteTreeW(HKEY_CLASSES_ROOT, ClassKey().c_str());
  return S_OK;
}
