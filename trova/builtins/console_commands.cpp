/*
 * Runs a command line in a child process and turns what it prints, or its exit code, into a script
 * value. RunDosCmd and RunPowerShell share one path: build the command text, open a TCapturePipe
 * when the output is wanted, start the child with Launch, wait while the pipe is emptied, then
 * drain once more and decode. The pipe must be open before Launch and outlive the wait, which
 * keeps adding to its Bytes. When the pipe cannot be opened or the child not started, the caller
 * gets an empty text.
 */
#include "trova/builtins/console_commands.h"

#include <windows.h>

#include <cstring>

#include "trova/builtins/process_exec.h"
#include "trova/common/strconv.h"
#include "trova/common/win_handle.h"
#include "trova/interp/core/script.h"
#include "trova/interp/host/message_service.h"

namespace trova {

namespace {

constexpr DWORD kPipeSize = 64000000;
// Ends in a semicolon so that the script's command follows as the next statement.
// DecodePowerShellOutput strips this same text from the output.
constexpr wchar_t kUtf8Prefix[] = L"[Console]::OutputEncoding=[Text.Encoding]::UTF8;";

// The child's ends of the standard handles and our reading end of its output.
struct TCapturePipe {
  UniqueHandle Read;
  UniqueHandle Write;  // inherited by the child as its output
  UniqueHandle Nul;    // inherited by the child as its input
  std::string Bytes;   // what was read so far

  bool Open() {
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE r = nullptr, w = nullptr;
    if (!CreatePipe(&r, &w, &inherit, kPipeSize)) return false;
    Read.reset(r);
    Write.reset(w);
    // Both ends were made inheritable; ours is taken back, so the child gets only the writing end.
    SetHandleInformation(r, HANDLE_FLAG_INHERIT, 0);
    // Opened for writing too, because Launch also uses it as standard error when ErrorsToPipe is
    // false.
    Nul.reset(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                          OPEN_EXISTING, 0, nullptr));
    return Nul.valid();
  }

  // Takes whatever waits in the pipe, without blocking; true when anything came.
  bool Drain() {
    const size_t before = Bytes.size();
    for (;;) {
      DWORD waiting = 0;
      // Peeking first means that ReadFile asks only for bytes already there and does not block.
      // The peek fails once the writing end is closed and the pipe is empty, which ends the loop
      // as well.
      if (!PeekNamedPipe(Read.get(), nullptr, 0, nullptr, &waiting, nullptr) || waiting == 0) break;
      const size_t old = Bytes.size();
      Bytes.resize(old + waiting);
      DWORD got = 0;
      if (!ReadFile(Read.get(), Bytes.data() + old, waiting, &got, nullptr)) got = 0;
      // Cut back to what really came: with 10 bytes held and 5 waiting the buffer grows to 15, and
      // a failed read returns it to 10.
      Bytes.resize(old + got);
      if (got == 0) break;
    }
    return Bytes.size() > before;
  }
};

void DrainPipe(void* pipe) { static_cast<TCapturePipe*>(pipe)->Drain(); }

struct TLaunch {
  std::wstring CommandLine;
  WORD Show = SW_SHOWNORMAL;
  TCapturePipe* Capture = nullptr;  // nullptr: the output is not captured
  bool ErrorsToPipe = false;        // else standard error goes to the NUL device
};

bool Launch(const TLaunch& launch, UniqueHandle& process) {
  // CreateProcessW may write into the command line, so it gets a private copy.
  std::wstring text = launch.CommandLine;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = launch.Show;
  if (launch.Capture != nullptr) {
    startup.dwFlags |= STARTF_USESTDHANDLES;
    startup.hStdInput = launch.Capture->Nul.get();
    startup.hStdOutput = launch.Capture->Write.get();
    startup.hStdError = launch.ErrorsToPipe ? launch.Capture->Write.get() : launch.Capture->Nul.get();
  }
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(nullptr, text.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info))
    return false;
  CloseHandle(info.hThread);
  process.reset(info.hProcess);
  // Only the child holds the writing end now: the pipe ends when the child does.
  if (launch.Capture != nullptr) launch.Capture->Write.reset();
  return true;
}

// Waits for the end of the process at most limitMs (0: no limit), reading the pipe and
// serving messages meanwhile. False when the limit passed or a stop was asked.
// While output flows the pipe is read again at once; messages are served every 10 ms.
bool WaitDosCmd(TUScript* s, HANDLE process, int64_t limitMs, TCapturePipe* pipe) {
  const ULONGLONG start = GetTickCount64();
  ULONGLONG served = start;
  bool flowing = false;
  for (;;) {
    // Waits up to 10 ms on a quiet pipe, 20 ms without one, and not at all while output flows. The
    // end is tested before the drain, so what the process wrote before ending is read in the same
    // pass.
    const bool ended = WaitForSingleObject(process, flowing ? 0 : pipe != nullptr ? 10 : 20) == WAIT_OBJECT_0;
    flowing = pipe != nullptr && pipe->Drain();
    if (ended) return true;
    if (ScriptStopAsked(s)) return false;
    const ULONGLONG now = GetTickCount64();
    if (limitMs > 0 && now - start >= static_cast<ULONGLONG>(limitMs)) return false;
    if (s != nullptr && now - served >= 10) {
      PumpScriptMessages(*s, 1);
      served = now;
    }
  }
}

void NulsToBlanks(std::wstring& text) {
  for (wchar_t& c : text)
    if (c == L'\0') c = L' ';
}

std::wstring DecodeDosOutput(const std::string& bytes, bool utf16) {
  std::wstring text;
  if (utf16) {
    text.assign(bytes.size() / 2, L'\0');
    if (!text.empty()) memcpy(text.data(), bytes.data(), text.size() * sizeof(wchar_t));
  } else {
    text = AnsiToWide(bytes);
  }
  NulsToBlanks(text);
  return text;
}

void ReplaceAll(std::wstring& text, std::wstring_view what, std::wstring_view with) {
  // The search goes on behind the inserted text, so a replacement is not scanned again. The text
  // searched for must not be empty, or the loop would not end.
  for (size_t p = text.find(what); p != std::wstring::npos; p = text.find(what, p + with.size()))
    text.replace(p, what.size(), with);
}

}  // namespace

std::wstring EncodeBase64(std::string_view bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::wstring out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    // Three bytes make 24 bits, cut into four 6-bit digits: "foo" is 0x666F6F, giving 25, 38, 61
    // and 47, or "Zm9v". The uint8_t casts keep bytes from 0x80 up from being sign-extended into
    // the other digits.
    const uint32_t n = uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8 | uint8_t(bytes[i + 2]);
    out += kDigits[n >> 18 & 63];
    out += kDigits[n >> 12 & 63];
    out += kDigits[n >> 6 & 63];
    out += kDigits[n & 63];
  }
  if (i < bytes.size()) {
    const bool two = i + 1 < bytes.size();
    const uint32_t n = uint32_t(uint8_t(bytes[i])) << 16 | (two ? uint32_t(uint8_t(bytes[i + 1])) << 8 : 0);
    out += kDigits[n >> 18 & 63];
    out += kDigits[n >> 12 & 63];
    out += two ? kDigits[n >> 6 & 63] : '=';
    out += L'=';
  }
  return out;
}

std::wstring DosCommandText(const std::wstring& command) {
  std::wstring joined;
  const std::wstring_view all = TrimView(command);
  size_t from = 0;
  // CR LF counts as two breaks with an empty line between them, which is dropped. The loop stops
  // when from reaches size + 1, so text after the last break is still taken.
  while (from <= all.size()) {
    size_t end = all.find_first_of(L"\r\n", from);
    if (end == std::wstring_view::npos) end = all.size();
    const std::wstring_view line = TrimView(all.substr(from, end - from));
    if (!line.empty()) {
      if (!joined.empty()) joined += L" & ";
      joined += line;
    }
    from = end + 1;
  }
  // Two joined lines hold blanks through the " & " and so get quoted; a lone "dir" stays bare.
  if (joined.rfind(L"\"\"", 0) != 0 && joined.find(L' ') != std::wstring::npos) joined = L'"' + joined + L'"';
  return joined;
}

std::wstring DecodePowerShellOutput(std::string_view bytes, bool utf8Prefix) {
  std::wstring text = IsMultiByteUtf8(bytes) ? Utf8ToWide(bytes) : AnsiToWide(bytes);
  NulsToBlanks(text);
  if (utf8Prefix) ReplaceAll(text, kUtf8Prefix, L"");
  std::wstring lines;
  lines.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\n' && (i == 0 || text[i - 1] != L'\r')) lines += L'\r';
    lines += text[i];
  }
  if (!lines.empty() && lines.front() == L'\xFEFF') lines.erase(0, 1);
  return lines;
}

void RunDosCmd(TUScript* s, const std::wstring& command, Value& result, int64_t waitLimitMs, int64_t show,
               int64_t mode) {
  // Set first, so that each early return below leaves the empty text.
  result = Value::Str(L"");
  const bool capture = waitLimitMs == 0 && show == 0;
  TCapturePipe pipe;
  if (capture && !pipe.Open()) return;
  TLaunch launch;
  launch.CommandLine = std::wstring((mode & 1) ? L"CMD /U/C " : L"CMD /C ") + DosCommandText(command);
  launch.Show = show != 0 ? SW_SHOWNORMAL : SW_HIDE;
  launch.Capture = capture ? &pipe : nullptr;
  launch.ErrorsToPipe = true;
  UniqueHandle process;
  if (!Launch(launch, process)) return;
  if (!WaitDosCmd(s, process.get(), waitLimitMs, capture ? &pipe : nullptr) || !capture) return;
  // Tested before any decoding, so mode 3 also gives the exit code. A code of 0xFFFFFFFF becomes
  // -1.
  if (mode & 2) {
    DWORD code = 0;
    GetExitCodeProcess(process.get(), &code);
    result = Value::Int32(static_cast<int32_t>(code));
    return;
  }
  pipe.Drain();
  result = Value::Str(DecodeDosOutput(pipe.Bytes, (mode & 1) != 0));
}

std::wstring RunPowerShell(TUScript* s, const std::wstring& command, int64_t noWait, int64_t show, int64_t mode) {
  const bool capture = noWait == 0 && show == 0;
  const bool utf8 = capture && (mode & 2);
  TCapturePipe pipe;
  if (capture && !pipe.Open()) return {};
  std::wstring text = utf8 ? kUtf8Prefix + command : command;
  if (!(mode & 1)) {
    // PowerShell expects UTF-16LE bytes, two per wchar_t: "dir" is 6 bytes and becomes "ZABpAHIA".
    // In this form quotes and blanks in the command need no escaping on the command line.
    const std::string bytes(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
    text = L"-EncodedCommand " + EncodeBase64(bytes);
  }
  TLaunch launch;
  launch.CommandLine = L"powershell " + text;
  launch.Show = show == 0 ? SW_HIDE : show == 2 ? SW_SHOWMINIMIZED : SW_SHOWNORMAL;
  launch.Capture = capture ? &pipe : nullptr;
  UniqueHandle process;
  if (!Launch(launch, process)) return {};
  WaitUntilReady(s, process.get(), INFINITE);
  if (noWait == 0) WaitForProcessEnd(s, process.get(), capture ? &DrainPipe : nullptr, &pipe);
  if (!capture) return {};
  pipe.Drain();
  return DecodePowerShellOutput(pipe.Bytes, utf8);
}

}  // namespace trova
