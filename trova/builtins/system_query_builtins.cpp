/*
 * Answers script queries about processor load, the Windows version and the cursor under the mouse.
 * The load is state on the script object: CpuRateOpen collects a baseline, SampleCpuUseRate takes
 * a later reading and stores the percentage, and the handler hands that number back. The library's
 * function pointers may be called only after LoadPdh has returned true, which a stored query
 * handle implies.
 */
#include "trova/builtins/system_query_builtins.h"

#include <windows.h>

#include <array>
#include <cmath>

#include "trova/common/os_version.h"
#include "trova/interp/core/builtin_args_record.h"
#include "trova/interp/core/builtin_catalogue.h"
#include "trova/interp/core/script.h"
#include "trova/interp/host/message_service.h"

namespace trova {
namespace {

// --- the performance-data library, bound by name (no import library needed)

using PdhStatus = LONG;
constexpr DWORD kPdhFmtDouble = 0x00000200;

// The library writes into this layout directly: alignment puts Value at offset 8, after four bytes
// of padding, so the fields must keep their order and types.
struct TPdhCounterValue {
  DWORD CStatus;
  double Value;  // the formatted value, as a double (the union's largest member)
};

struct TPdhBinding {
  HMODULE Library = nullptr;
  PdhStatus(WINAPI* OpenQuery)(const wchar_t*, DWORD_PTR, HANDLE*) = nullptr;
  PdhStatus(WINAPI* CloseQuery)(HANDLE) = nullptr;
  PdhStatus(WINAPI* AddCounter)(HANDLE, const wchar_t*, DWORD_PTR, HANDLE*) = nullptr;
  PdhStatus(WINAPI* RemoveCounter)(HANDLE) = nullptr;
  PdhStatus(WINAPI* CollectQueryData)(HANDLE) = nullptr;
  PdhStatus(WINAPI* ValidatePath)(const wchar_t*) = nullptr;
  PdhStatus(WINAPI* GetFormattedCounterValue)(HANDLE, DWORD, DWORD*, TPdhCounterValue*) = nullptr;

  ~TPdhBinding() {
    if (Library != nullptr) FreeLibrary(Library);
  }
};

TPdhBinding& Pdh() {
  static TPdhBinding binding;
  return binding;
}

// Leaves entry null when the library lacks the name; BindPdh's chain then stops and the later
// pointers keep their null default.
template <class F>
bool Bind(HMODULE library, const char* name, F& entry) {
  entry = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(library, name)));
  return entry != nullptr;
}

bool BindPdh(TPdhBinding& pdh) {
  pdh.Library = LoadLibraryW(L"pdh.dll");
  if (pdh.Library == nullptr) return false;
  HMODULE l = pdh.Library;
  return Bind(l, "PdhOpenQuery", pdh.OpenQuery) && Bind(l, "PdhCloseQuery", pdh.CloseQuery) &&
         Bind(l, "PdhAddCounterW", pdh.AddCounter) && Bind(l, "PdhRemoveCounter", pdh.RemoveCounter) &&
         Bind(l, "PdhCollectQueryData", pdh.CollectQueryData) && Bind(l, "PdhValidatePathW", pdh.ValidatePath) &&
         Bind(l, "PdhGetFormattedCounterValue", pdh.GetFormattedCounterValue);
}

// --- the standard cursors, in the order of the CUR_ constants

const std::array<HCURSOR, 16>& StandardCursors() {
  // Loaded once and kept for the process; these are shared system cursors, which must not be
  // destroyed.
  static const std::array<HCURSOR, 16> cursors = [] {
    const LPCWSTR ids[16] = {IDC_APPSTARTING, IDC_ARROW, IDC_CROSS,  IDC_HAND,     IDC_HELP,    IDC_IBEAM,
                             IDC_ICON,        IDC_NO,    IDC_SIZE,   IDC_SIZEALL,  IDC_SIZENESW, IDC_SIZENS,
                             IDC_SIZENWSE,    IDC_SIZEWE, IDC_UPARROW, IDC_WAIT};
    std::array<HCURSOR, 16> loaded{};
    for (size_t i = 0; i < loaded.size(); ++i) loaded[i] = LoadCursorW(nullptr, ids[i]);
    return loaded;
  }();
  return cursors;
}

// --- handlers

void CpuUseRateHandler(TUScript& s, const TBuiltinArgs&, Value& result, THensuFmt&) {
  if (!s.CpuQueryOpen) {
    CpuRateOpen(s);
    // The first sample needs time to pass: 600 ms, serving messages meanwhile.
    const ULONGLONG until = GetTickCount64() + 600;
    while (GetTickCount64() < until) {
      Sleep(10);
      PumpScriptMessages(s, 1);
    }
    SampleCpuUseRate(s);
  }
  // Still -1 if the open or the sample failed. While a query is open, later calls return the
  // stored rate without waiting or sampling.
  result = Value::Int32(s.CpuUseRate);
}

void KindOfOsHandler(TUScript& s, const TBuiltinArgs& args, Value& result, THensuFmt&) {
  result = KindOfOs(s, args.Int(0));
}

void MusCurHandler(TUScript&, const TBuiltinArgs&, Value& result, THensuFmt&) {
  result = Value::Int64(MusCur());
}

}  // namespace

// The first outcome is kept, so a failed load is not retried in this process.
bool LoadPdh() {
  static const bool loaded = BindPdh(Pdh());
  return loaded;
}

// Call only while no query is open, because the stored handle is overwritten without being closed.
// The baseline collected here yields no rate yet, so CpuUseRate stays -1 until a sample succeeds.
void CpuRateOpen(TUScript& s) {
  s.CpuQueryOpen = 1;
  s.CpuUseRate = -1;
  TPdhBinding& pdh = Pdh();
  HANDLE query = nullptr, counter = nullptr;
  if (!LoadPdh() || pdh.OpenQuery(nullptr, 0, &query) != 0) {
    s.CpuQueryOpen = 0;
    return;
  }
  // Stored before the counter is added so that CpuRateClose can release the query if either step
  // below fails.
  s.CpuQuery = query;
  if (pdh.AddCounter(query, L"\\Processor(_Total)\\% Processor Time", 0, &counter) != 0 ||
      pdh.CollectQueryData(query) != 0) {
    CpuRateClose(s);
    return;
  }
  s.CpuCounter = counter;
}

void SampleCpuUseRate(TUScript& s) {
  if (!s.CpuQueryOpen || s.CpuQuery == nullptr || s.CpuCounter == nullptr) return;
  TPdhBinding& pdh = Pdh();
  TPdhCounterValue value{};
  if (pdh.CollectQueryData(s.CpuQuery) != 0 ||
      pdh.GetFormattedCounterValue(s.CpuCounter, kPdhFmtDouble, nullptr, &value) != 0) {
    s.CpuUseRate = -1;
    return;
  }
  // In the default rounding mode 12.5 gives 12 and 13.5 gives 14.
  s.CpuUseRate = static_cast<int32_t>(std::nearbyint(value.Value));  // ties to even
}

void CpuRateClose(TUScript& s) {
  // Closing a query also releases its counters, so the counter handle only needs clearing.
  if (s.CpuQuery != nullptr) Pdh().CloseQuery(s.CpuQuery);
  s.CpuQuery = nullptr;
  s.CpuCounter = nullptr;
  s.CpuQueryOpen = 0;
}

Value KindOfOs(TUScript& s, int64_t kind) {
  if (kind == 1) return s.Win64System ? s.TrueValue : s.FalseValue;
  if (kind >= 2 && kind <= 5) {
    const TOsVersion version = ReadOsVersion();
    const uint32_t fields[] = {version.Major, version.Minor, version.Build, version.Platform};
    return Value::Int64(fields[kind - 2]);
  }
  return Value::Int32(s.OsKind);
}

int64_t MusCur() {
  const std::array<HCURSOR, 16>& cursors = StandardCursors();
  POINT at{};
  GetCursorPos(&at);
  HWND under = WindowFromPoint(at);
  const DWORD ours = GetCurrentThreadId();
  const DWORD theirs = under != nullptr ? GetWindowThreadProcessId(under, nullptr) : 0;
  // GetCursor sees only the calling thread's input state, so a window of another thread needs its
  // input joined to ours for the read. The join is undone straight afterwards, since attached
  // threads share focus and input processing.
  const bool attach = theirs != 0 && theirs != ours && AttachThreadInput(ours, theirs, TRUE);
  HCURSOR shown = GetCursor();
  if (attach) AttachThreadInput(ours, theirs, FALSE);
  for (size_t i = 0; i < cursors.size(); ++i)
    if (cursors[i] == shown && shown != nullptr) return static_cast<int64_t>(i) + 1;
  const auto handle = static_cast<int64_t>(reinterpret_cast<intptr_t>(shown));
  // Negating keeps an unknown handle apart from the positions: 65541 comes back as -65541, while
  // the arrow, at index 1, gives 2. No cursor gives 0.
  return handle > 0 ? -handle : handle;
}

void RegisterSystemQueryBuiltins(TBuiltinFiller& fill) {
  fill.Fill(L"CPUUSERATE", &CpuUseRateHandler);
  fill.Fill(L"KINDOFOS", &KindOfOsHandler);
  fill.Fill(L"MUSCUR", &MusCurHandler);
}

}  // namespace trova
