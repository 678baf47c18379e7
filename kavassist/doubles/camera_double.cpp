/*
 * Simulates a camera behind a COM dispatch interface whose members are reached by number. Invoke
 * sends property puts to Put and the rest to a getter or to Expose, Keyword and Save. There is no
 * timer or thread: temperature and readiness are worked out from forms::TheClock() when a call
 * asks for them, so a test that steers that clock steers the camera. A picture needs its calls in
 * order: Expose, then Keyword, then Save once the exposure time has passed. The link flag is
 * stored and reported but does not gate the other calls.
 */
#include "kavassist/doubles/camera_double.h"

#include <oleauto.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <new>
#include <string>

#include "kavassist/doubles/double_record.h"
#include "kavassist/forms/clock.h"
#include "olesite/dispatch_by_id.h"

namespace kav::doubles {
namespace {

// {26819E04-F8BA-11D2-AA9C-444553540000}: the dispatch interface the camera object answers to.
constexpr IID kInterfaceId = {0x26819E04, 0xF8BA, 0x11D2, {0xAA, 0x9C, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

// Returns an empty text for a variable that is unset, empty or longer than 1023 characters, so
// callers treat the three alike.
std::wstring Env(const wchar_t* name) {
  wchar_t value[1024];
  const DWORD n = GetEnvironmentVariableW(name, value, 1024);
  return n > 0 && n < 1024 ? std::wstring(value, n) : L"";
}

std::wstring Number(double value) {
  wchar_t text[32];
  swprintf(text, 32, L"%.2f", value);
  return text;
}

// One 80-character FITS card.
std::string Card(const std::string& key, const std::string& value) {
  // 8 characters of key, "= " and 70 of value make 80. Short parts are padded and long ones cut;
  // the 81st byte is snprintf's terminator, which the return drops.
  char card[81];
  snprintf(card, sizeof(card), "%-8.8s= %-70.70s", key.c_str(), value.c_str());
  return std::string(card, 80);
}

class CameraDouble final : public olesite::DispatchById {
 public:
  // Temperature and set point start equal, so switching the cooler on changes nothing until a set
  // point is put.
  CameraDouble(const CameraSwitches& switches, std::vector<std::wstring>* log)
      : DispatchById(kInterfaceId),
        s_(switches),
        log_(log),
        temperature_(switches.startTemperature),
        setPoint_(switches.startTemperature),
        changed_(forms::TheClock().Now()) {}

  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                      UINT*) override {
    if (!params) return E_POINTER;
    const bool put = (flags & DISPATCH_PROPERTYPUT) != 0;
    // Cleared up front so that a call that fails or returns nothing leaves an empty result.
    if (result) VariantInit(result);
    if (put) {
      if (params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
      return Put(id, params->rgvarg[0]);
    }
    switch (id) {
      case 10: return Answer(result, L"get 10", Truth(linked_));
      case 3: return Answer(result, L"get 3", Truth(cooler_));
      case 19: return Answer(result, L"get 19", Truth(Ready()));
      case 20: return Temperature(result);
      case 40: return Expose(*params);
      case 47: return Keyword(*params);
      case 39: return Save(*params, result);
      default: return DISP_E_MEMBERNOTFOUND;
    }
  }

 private:
  HRESULT Temperature(VARIANT* result) {
    MoveTemperature();
    // Only the reported and logged value becomes 999; the simulated temperature goes on moving
    // underneath.
    const double shown = s_.temperature999 ? 999.0 : temperature_;
    VARIANT v;
    v.vt = VT_R8;
    v.dblVal = shown;
    return Answer(result, L"get 20 " + Number(shown), v);
  }
  static VARIANT Truth(bool value) {
    VARIANT v;
    v.vt = VT_BOOL;
    v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
  }
  // Converts into a separate VARIANT and leaves the caller's argument alone. After a conversion to
  // VT_BSTR the caller must clear the result; the number and boolean types own nothing.
  static bool Read(const VARIANT& from, VARTYPE type, VARIANT* to) {
    VariantInit(to);
    return SUCCEEDED(VariantChangeType(to, const_cast<VARIANT*>(&from), 0, type));
  }
  // Logs the read with its value ("get 19 False") and returns the value.
  HRESULT Answer(VARIANT* result, const std::wstring& line, const VARIANT& value) {
    Log(value.vt == VT_BOOL && line.rfind(L"get", 0) == 0 ? line + (value.boolVal ? L" True" : L" False") : line);
    // A plain struct copy is enough because the values passed here are booleans and doubles, which
    // own no memory.
    if (result) *result = value;
    return S_OK;
  }
  void Log(const std::wstring& line) {
    int y, mo, d, h, mi, s;
    forms::FromOleDate(forms::TheClock().Now(), &y, &mo, &d, &h, &mi, &s);
    wchar_t stamp[16];
    swprintf(stamp, 16, L"%02d:%02d:%02d\t", h, mi, s);
    if (log_) log_->push_back(stamp + line);
    if (!s_.logPath.empty()) AppendUtf8Line(s_.logPath, stamp + line);
  }
  // The temperature moves toward the set point (the ambient with the cooler off) at its rate.
  void MoveTemperature() {
    // OLE dates count days, hence 1440 minutes. A clock set back counts as no time passed.
    // changed_ moves up on each call, or the same minutes would be applied twice.
    const double now = forms::TheClock().Now();
    const double minutes = std::max(0.0, (now - changed_) * 1440.0);
    changed_ = now;
    const double goal = cooler_ ? setPoint_ : s_.startTemperature;
    const double step = s_.degreesPerMinute * minutes;
    // The max and min stop the move at the goal. From 15.0 toward -10.0 at 1.0 degree a minute, 5
    // minutes give 10.0 and 40 minutes give -10.0, not -25.0.
    temperature_ = temperature_ > goal ? std::max(goal, temperature_ - step) : std::min(goal, temperature_ + step);
  }
  bool Ready() const {
    // Compares in seconds, 86400 to the day; the small tolerance absorbs rounding in the
    // conversion from days. The state stays ready after a save, until the next exposure sets a new
    // time.
    return exposing_ && !s_.neverReady && forms::TheClock().Now() * 86400.0 >= readyAt_ - 1e-6;
  }

  HRESULT Put(DISPID id, const VARIANT& value) {
    VARIANT v;
    switch (id) {
      case 10:
      case 3:
        if (!Read(value, VT_BOOL, &v)) return DISP_E_TYPEMISMATCH;
        // Logged before the link can fail, so a refused connection still shows in the record.
        Log(L"put " + std::to_wstring(id) + (v.boolVal ? L" True" : L" False"));
        if (id == 3) {
          // The time up to now is settled against the old goal before the cooler changes. Done the
          // other way round, the past minutes would count toward the new goal. The set point below
          // follows the same order.
          MoveTemperature();
          cooler_ = v.boolVal != VARIANT_FALSE;
        } else if (v.boolVal && s_.linkFails) {
          return E_FAIL;  // the camera does not answer
        } else {
          linked_ = v.boolVal != VARIANT_FALSE;
        }
        return S_OK;
      case 2:
        if (!Read(value, VT_R8, &v)) return DISP_E_TYPEMISMATCH;
        MoveTemperature();
        setPoint_ = v.dblVal;
        Log(L"put 2 " + Number(v.dblVal));
        return S_OK;
      case 4:
      case 5:
        // The type must be VT_I2 exactly, with no conversion from other numbers. The value is
        // logged and not kept.
        if (value.vt != VT_I2 || !Read(value, VT_I2, &v)) return DISP_E_TYPEMISMATCH;
        Log(L"put " + std::to_wstring(id) + L" " + std::to_wstring(v.iVal));
        return S_OK;
      default:
        return DISP_E_MEMBERNOTFOUND;
    }
  }

  HRESULT Expose(const DISPPARAMS& p) {
    if (p.cArgs != 3) return DISP_E_BADPARAMCOUNT;
    VARIANT seconds, kind, filter;
    // COM passes arguments last first: rgvarg[2] is the seconds, rgvarg[1] the kind by reference
    // and rgvarg[0] the filter. The types are checked before converting, since Read alone would
    // accept, say, an integer for the seconds.
    if (p.rgvarg[2].vt != VT_R8 || p.rgvarg[1].vt != (VT_I2 | VT_BYREF) || p.rgvarg[0].vt != VT_I2 ||
        !Read(p.rgvarg[2], VT_R8, &seconds) || !Read(p.rgvarg[1], VT_I2, &kind) || !Read(p.rgvarg[0], VT_I2, &filter)) {
      Log(L"call 40 with wrong argument types");
      return DISP_E_TYPEMISMATCH;
    }
    Log(L"call 40 " + Number(seconds.dblVal) + L"," + std::to_wstring(kind.iVal) + L"," + std::to_wstring(filter.iVal));
    exposing_ = true;
    exposure_ = seconds.dblVal;
    readyAt_ = forms::TheClock().Now() * 86400.0 + seconds.dblVal;
    // A new exposure forgets the old object name, so OBJECT has to be sent after Expose to reach
    // the file.
    object_.clear();
    return S_OK;
  }

  HRESULT Keyword(const DISPPARAMS& p) {
    if (p.cArgs != 2) return DISP_E_BADPARAMCOUNT;
    VARIANT name, value;
    if (!Read(p.rgvarg[1], VT_BSTR, &name)) return DISP_E_TYPEMISMATCH;
    if (!Read(p.rgvarg[0], VT_BSTR, &value)) {
      // name already holds a converted string here, which would leak without this.
      VariantClear(&name);
      return DISP_E_TYPEMISMATCH;
    }
    const std::wstring key(name.bstrVal, SysStringLen(name.bstrVal)), text(value.bstrVal, SysStringLen(value.bstrVal));
    VariantClear(&name);
    VariantClear(&value);
    Log(L"call 47 " + key + L"," + text);
    // Only this exact key is kept for the file; other keywords are just logged.
    if (key == L"OBJECT") object_ = text;
    return S_OK;
  }

  HRESULT Save(const DISPPARAMS& p, VARIANT* result) {
    if (p.cArgs != 1) return DISP_E_BADPARAMCOUNT;
    VARIANT path;
    if (!Read(p.rgvarg[0], VT_BSTR, &path)) return DISP_E_TYPEMISMATCH;
    const std::wstring file(path.bstrVal, SysStringLen(path.bstrVal));
    VariantClear(&path);
    // Before the image is ready no file is created or overwritten. That is an answer of False with
    // S_OK, not a COM error.
    const bool saved = Ready() && WriteFits(file);
    return Answer(result, L"call 39 " + file + (saved ? L" True" : L" False"), Truth(saved));
  }

  // A 8 x 8 16-bit image with its keywords; the file is stamped with the clock's local time.
  bool WriteFits(const std::wstring& path) {
    // The extra byte keeps the buffer from being empty, as a size of 0 would make the call only
    // report the length needed. With no object name it returns 0 and the text ends up empty.
    std::string object(object_.size() * 2 + 1, '\0');
    object.resize(WideCharToMultiByte(CP_ACP, 0, object_.c_str(), static_cast<int>(object_.size()), object.data(),
                                      static_cast<int>(object.size()), nullptr, nullptr));
    std::string quoted = "'";
    // A quote inside a FITS text is written twice. The 9 below counts the opening quote, so M31 is
    // padded with five spaces before the closing one.
    for (char c : object) quoted += c == '\'' ? std::string("''") : std::string(1, c);
    if (quoted.size() < 9) quoted.append(9 - quoted.size(), ' ');  // a FITS text has 8 characters or more
    quoted += "'";
    char exposure[32];
    snprintf(exposure, sizeof(exposure), "%20.3f", exposure_);
    std::string header = Card("SIMPLE", "                   T") + Card("BITPIX", "                  16") +
                         Card("NAXIS", "                   2") + Card("NAXIS1", "                   8") +
                         Card("NAXIS2", "                   8") + Card("EXPTIME", exposure) + Card("OBJECT", quoted);
    // The END card is 3 + 77 characters. Eight cards take 640 bytes, and spaces fill the header to
    // the 2880-byte FITS block.
    header += std::string("END") + std::string(77, ' ');
    header.resize(2880, ' ');
    // 64 pixels of 2 bytes need 128 bytes; the zeros after them complete the second block.
    std::string data(2880, '\0');
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = WriteFile(file, header.data(), 2880, &written, nullptr) && written == 2880 &&
              WriteFile(file, data.data(), 2880, &written, nullptr) && written == 2880;
    int y, mo, d, h, mi, s;
    forms::FromOleDate(forms::TheClock().Now(), &y, &mo, &d, &h, &mi, &s);
    SYSTEMTIME local = {static_cast<WORD>(y), static_cast<WORD>(mo), 0, static_cast<WORD>(d),
                        static_cast<WORD>(h), static_cast<WORD>(mi), static_cast<WORD>(s), 0};
    FILETIME localTime, utc;
    if (SystemTimeToFileTime(&local, &localTime) && LocalFileTimeToFileTime(&localTime, &utc)) {
      // Sets the creation and last-write times and leaves last access alone. It comes after the
      // writes, which would otherwise move the write time. A failure here does not change the
      // result.
      SetFileTime(file, &utc, nullptr, &utc);
    }
    CloseHandle(file);
    return ok;
  }

  CameraSwitches s_;
  // Not owned: the vector must outlive this object.
  std::vector<std::wstring>* log_;
  bool linked_ = false, cooler_ = false, exposing_ = false;
  // temperature_ is the value as of changed_, which is in days, while readyAt_ below is in
  // seconds.
  double temperature_, setPoint_, changed_;
  double readyAt_ = 0, exposure_ = 0;
  std::wstring object_;
};

}  // namespace

// The flags need exactly "1". Unset numbers keep the struct's defaults, and a text that is not a
// number reads as 0.
CameraSwitches CameraSwitchesFromEnvironment() {
  CameraSwitches s;
  s.linkFails = Env(L"KAVCAM_LINK_FAIL") == L"1";
  s.neverReady = Env(L"KAVCAM_NEVER_READY") == L"1";
  s.temperature999 = Env(L"KAVCAM_TEMP999") == L"1";
  if (!Env(L"KAVCAM_START_TEMP").empty()) s.startTemperature = _wtof(Env(L"KAVCAM_START_TEMP").c_str());
  if (!Env(L"KAVCAM_RATE").empty()) s.degreesPerMinute = _wtof(Env(L"KAVCAM_RATE").c_str());
  s.logPath = Env(L"KAVCAM_LOG");
  if (s.logPath.empty()) s.logPath = BesideProgram(L"camera_record.txt");
  return s;
}

// Returns null when memory runs out; otherwise the caller holds the one reference and must release
// it.
IDispatch* MakeCameraDouble(const CameraSwitches& switches, std::vector<std::wstring>* log) {
  return new (std::nothrow) CameraDouble(switches, log);
}

}  // namespace kav::doubles
