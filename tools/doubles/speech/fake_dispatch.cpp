/*
 * Resolves member names to ids for the speech doubles, reads the arguments of their calls and
 * hands objects back as results. A client asks GetIDsOfNames for an id and passes it to Invoke,
 * which forwards it to the subclass; that one reads its arguments through Arg and the converters
 * built on it. The environment helpers let a test name files for the doubles to use.
 */
#include "fake_dispatch.h"

#include <mutex>
#include <string>

namespace speechdouble {

LONG g_objects = 0;

STDMETHODIMP FakeDispatch::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (riid == IID_IUnknown || riid == IID_IDispatch) {
    *object = static_cast<IDispatch*>(this);
  } else {
    *object = OtherInterface(riid);
  }
  if (!*object) return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

// Matches names[0] without regard to case and gives its index plus 1. Further names would be named
// arguments, which are not supported: they stay DISPID_UNKNOWN and the call fails, though ids[0]
// is set.
STDMETHODIMP FakeDispatch::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (!names || !ids || count == 0) return E_INVALIDARG;
  for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  for (size_t i = 0; i < count_; ++i) {
    if (_wcsicmp(names[0], names_[i]) == 0) {
      ids[0] = static_cast<DISPID>(i + 1);
      return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
    }
  }
  return DISP_E_UNKNOWNNAME;
}

// Arguments arrive last first, with named ones in front. With cArgs 3 and one named, two are
// positional: i = 0 reads rgvarg[2], i = 1 reads rgvarg[1], and i = 2 gives nullptr.
const VARIANT* Arg(const DISPPARAMS* params, UINT i) {
  if (!params) return nullptr;
  const UINT positional = params->cArgs - params->cNamedArgs;
  if (i >= positional) return nullptr;
  const VARIANT* v = &params->rgvarg[params->cArgs - 1 - i];
  // Script engines may pass a variable by reference; one level is followed.
  if (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal) v = v->pvarVal;
  return v;
}

int32_t ArgInt(const DISPPARAMS* params, UINT i, int32_t fallback) {
  const VARIANT* v = Arg(params, i);
  VARIANT n;
  VariantInit(&n);
  if (!v || FAILED(VariantChangeType(&n, const_cast<VARIANT*>(v), 0, VT_I4))) return fallback;
  return n.lVal;
}

std::wstring ArgText(const DISPPARAMS* params, UINT i) {
  const VARIANT* v = Arg(params, i);
  VARIANT text;
  VariantInit(&text);
  std::wstring result;
  if (v && SUCCEEDED(VariantChangeType(&text, const_cast<VARIANT*>(v), 0, VT_BSTR)) && text.bstrVal) {
    result.assign(text.bstrVal, SysStringLen(text.bstrVal));
  }
  // Frees the converted string, which the result has copied by now.
  VariantClear(&text);
  return result;
}

void ReturnObject(VARIANT* result, IDispatch* object) {
  if (!result) {
    // Nobody takes the object, so its reference is dropped here.
    object->Release();
    return;
  }
  VariantInit(result);
  result->vt = VT_DISPATCH;
  result->pdispVal = object;
}

std::wstring EnvironmentText(const wchar_t* variable) {
  wchar_t value[MAX_PATH * 2];
  const DWORD size = GetEnvironmentVariableW(variable, value, MAX_PATH * 2);
  // A value that does not fit returns the size needed, which is at least the buffer's, and counts
  // as empty rather than being cut.
  return size > 0 && size < MAX_PATH * 2 ? std::wstring(value, size) : std::wstring();
}

void AppendLine(const wchar_t* variable, const std::wstring& line) {
  static std::mutex lock;
  const std::wstring path = EnvironmentText(variable);
  if (path.empty()) return;
  // Keeps lines from several threads of this process whole.
  std::lock_guard<std::mutex> guard(lock);
  HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  const std::wstring text = line + L"\r\n";
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                        nullptr);
  std::string utf8(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), bytes, nullptr, nullptr);
  DWORD written = 0;
  WriteFile(file, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
  CloseHandle(file);
}

}  // namespace speechdouble
