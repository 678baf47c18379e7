/*
 * Resolves a sound name to a file and plays it through a single MCI device. SoundBuiltin loads the
 * event table, strips quotes, handles the beep and closing cases, then resolves the name and opens
 * and starts the player. Two pieces of state last for the process: the event table, guarded by a
 * mutex, and the player, which has no lock and relies on being used from one thread. A sound that
 * was not waited for keeps the device open until SoundStopped finds it ended or another call
 * closes it.
 */
#include "trova/builtins/sound_builtin.h"

#include <windows.h>
#include <mmsystem.h>

#include <mutex>
#include <vector>

#include "trova/common/strconv.h"
#include "trova/common/textfile.h"
#include "trova/interp/core/builtin_args_record.h"
#include "trova/interp/core/builtin_catalogue.h"
#include "trova/interp/core/script.h"
#include "trova/interp/host/message_service.h"
#include "trova/interp/threads/thread_sync.h"

namespace trova {
namespace {

// Name keeps the registry's letter case; Wave is already a resolved, upper-cased path to a file
// that existed when the table was loaded.
struct TSoundEvent {
  std::wstring Name;
  std::wstring Wave;
};

std::vector<TSoundEvent>& SoundEvents() {
  static std::vector<TSoundEvent> events;
  return events;
}

std::mutex& SoundEventsLock() {
  static std::mutex lock;
  return lock;
}

std::wstring WindowsFolderUpper() {
  wchar_t folder[MAX_PATH] = {};
  GetWindowsDirectoryW(folder, MAX_PATH);
  return UnicodeUpperCase(folder);
}

// A folder also has attributes, so it is ruled out explicitly; a missing path gives
// INVALID_FILE_ATTRIBUTES.
bool IsFile(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<std::wstring> SubKeyNames(HKEY key) {
  std::vector<std::wstring> names;
  wchar_t name[256];
  for (DWORD i = 0;; ++i) {
    // Set again on each pass because RegEnumKeyExW overwrites it with the length of the name it
    // returned. Registry key names have at most 255 characters, so 256 leaves room for the
    // terminator.
    DWORD size = 256;
    if (RegEnumKeyExW(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.emplace_back(name, size);
  }
  return names;
}

std::wstring DefaultValueOf(const std::wstring& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
  // Room for 520 characters; a longer value makes the query fail, and the result is then empty, as
  // for a missing key.
  std::wstring value(MAX_PATH * 2, L'\0');
  DWORD bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
  DWORD type = 0;
  const bool read = RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &bytes) ==
                        ERROR_SUCCESS &&
                    (type == REG_SZ || type == REG_EXPAND_SZ);
  RegCloseKey(key);
  if (!read) return {};
  // The byte count includes the stored terminator, if there is one, so trailing zeros are cut off
  // afterwards; left in, they would become part of the path.
  value.resize(bytes / sizeof(wchar_t));
  while (!value.empty() && value.back() == L'\0') value.pop_back();
  return value;
}

// The looked-up name without the table (the table's own entries are resolved so).
int32_t ResolveAsFile(std::wstring& name) {
  name = UnicodeUpperCase(TrimView(name));
  if (name.empty()) return -1;
  if (IsFile(name)) return 0;
  if (const size_t at = name.find(L"%SYSTEMROOT%"); at != std::wstring::npos) {
    std::wstring expanded = name;
    // 12 is the length of %SYSTEMROOT%. With the folder C:\WINDOWS, %SYSTEMROOT%\A.WAV becomes
    // C:\WINDOWS\A.WAV. The change is made on a copy, so a failed try leaves the name as it was.
    expanded.replace(at, 12, WindowsFolderUpper());
    if (IsFile(expanded)) {
      name = expanded;
      return 0;
    }
  }
  const std::wstring media = WindowsFolderUpper() + L"\\MEDIA\\" + name;
  if (IsFile(media)) {
    name = media;
    return 0;
  }
  // Means a name that is not empty but matches no file. ResolveSoundName searches the events only
  // on this code and never returns it.
  return -2;
}

// --- the main window's hidden media player: one MCI device, GUI thread only

class TSoundPlayer {
 public:
  ~TSoundPlayer() { Close(); }

  bool Open(const std::wstring& file, int32_t device) {
    // Only one device id is kept, so the previous sound is closed first; otherwise its id would be
    // overwritten and the device left open. It also leaves id_ at 0 if the open fails.
    Close();
    // The structured open: the file name is a field, never part of a command text.
    MCI_OPEN_PARMSW open{};
    open.lpstrElementName = file.c_str();
    if (mciSendCommandW(0, MCI_OPEN, MCI_OPEN_ELEMENT, reinterpret_cast<DWORD_PTR>(&open)) != 0) return false;
    id_ = open.wDeviceID;
    if (device > 0) {
      MCI_WAVE_SET_PARMS set{};
      set.wOutput = static_cast<UINT>(device);
      if (mciSendCommandW(id_, MCI_SET, MCI_WAVE_OUTPUT, reinterpret_cast<DWORD_PTR>(&set)) != 0) {
        // The device is already open here, so a refused output must close it again.
        Close();
        return false;
      }
    }
    return true;
  }

  bool Play() {
    // Sent without MCI_WAIT or MCI_NOTIFY, so the call returns as soon as playing starts; the end
    // is found by polling Stopped.
    MCI_PLAY_PARMS play{};
    return id_ != 0 && mciSendCommandW(id_, MCI_PLAY, 0, reinterpret_cast<DWORD_PTR>(&play)) == 0;
  }

  bool Stopped() const {
    // No device counts as stopped, and so does a failed status query below; otherwise a wait on a
    // lost device would not end.
    if (id_ == 0) return true;
    MCI_STATUS_PARMS status{};
    status.dwItem = MCI_STATUS_MODE;
    if (mciSendCommandW(id_, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&status)) != 0) return true;
    return status.dwReturn == MCI_MODE_STOP || status.dwReturn == MCI_MODE_NOT_READY;
  }

  void Close() {
    if (id_ != 0) mciSendCommandW(id_, MCI_CLOSE, 0, 0);
    id_ = 0;
  }

 private:
  MCIDEVICEID id_ = 0;
};

TSoundPlayer& Player() {
  static TSoundPlayer player;
  return player;
}

bool IsBeepName(const std::wstring& name) { return UnicodeUpperCase(name) == L"BEEP"; }

// Removes one outer pair only. The size test keeps a lone quote mark from being taken as both
// ends.
void StripQuotePair(std::wstring& name) {
  if (name.size() >= 2 && name.front() == L'"' && name.back() == L'"') {
    name.pop_back();
    name.erase(0, 1);
  }
}

void SoundHandler(TUScript& s, const TBuiltinArgs& args, Value&, THensuFmt& scope) {
  const int32_t device = CheckedInt32(args.Int(2));
  // The first lambda captures s and device by reference, so it is valid only until this handler
  // returns.
  SyncSound(
      s, scope, args.Text(0), args.Int(1) != 0,
      [&](const std::wstring& name, bool wait) { SoundBuiltin(s, name, wait, device); }, [] { return SoundStopped(); });
}

}  // namespace

void LoadSoundEvents() {
  std::lock_guard<std::mutex> guard(SoundEventsLock());
  std::vector<TSoundEvent>& events = SoundEvents();
  if (!events.empty()) return;
  const std::wstring root = L"AppEvents\\Schemes\\Apps";
  HKEY apps = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, root.c_str(), 0, KEY_READ, &apps) == ERROR_SUCCESS) {
    for (const std::wstring& app : SubKeyNames(apps)) {
      HKEY appKey = nullptr;
      if (RegOpenKeyExW(apps, app.c_str(), 0, KEY_READ, &appKey) != ERROR_SUCCESS) continue;
      for (const std::wstring& event : SubKeyNames(appKey)) {
        std::wstring wave = DefaultValueOf(root + L"\\" + app + L"\\" + event + L"\\.Current");
        // Calls ResolveAsFile and not ResolveSoundName: the latter takes the mutex already held
        // here, and a std::mutex cannot be locked twice by one thread. Events whose file is
        // missing are left out.
        if (ResolveAsFile(wave) != 0) continue;
        const bool common = EqualsNoCaseAscii(app, L".Default");
        events.push_back({common ? event : app + L"\\" + event, wave});
      }
      RegCloseKey(appKey);
    }
    RegCloseKey(apps);
  }
  if (events.empty()) events.push_back({});  // looked already: nothing to find
}

int32_t ResolveSoundName(std::wstring& name) {
  const int32_t asFile = ResolveAsFile(name);
  // A file wins over an event of the same name. The name is upper-case from here on, which is why
  // event names are upper-cased for the comparison.
  if (asFile != -2) return asFile;
  std::lock_guard<std::mutex> guard(SoundEventsLock());
  for (const TSoundEvent& event : SoundEvents()) {
    if (!event.Name.empty() && UnicodeUpperCase(event.Name) == name) {
      name = event.Wave;
      return 1;
    }
  }
  return -1;
}

void SoundBuiltin(TUScript& s, std::wstring name, bool wait, int32_t device) {
  LoadSoundEvents();
  StripQuotePair(name);
  // Tested after the quotes are gone, so a quoted "beep" works too. Each Beep blocks for its 200
  // ms, and a sound already playing is left alone.
  if (IsBeepName(name)) {
    Beep(800, 200);
    Beep(800, 200);
    return;
  }
  TSoundPlayer& player = Player();
  // The name is not trimmed yet, so an empty quote pair closes the player but a name of blanks
  // does not.
  if (name.empty()) {
    player.Close();
    return;
  }
  // The result is not needed: an unresolved name is still handed to the player, and a failed open
  // ends in the default beep.
  ResolveSoundName(name);
  if (!player.Open(name, device) || !player.Play()) {
    player.Close();
    MessageBeep(MB_OK);
    return;
  }
  if (!wait) return;
  // A stop leaves the loop without closing the player, so the sound plays on; only a sound that
  // has ended is closed here. The state is polled about every 40 ms, plus the time spent in
  // PumpScriptMessages.
  while (s.StopCount <= 0) {
    Sleep(40);
    PumpScriptMessages(s, 10);
    if (player.Stopped()) {
      player.Close();
      return;
    }
  }
}

bool SoundStopped() {
  TSoundPlayer& player = Player();
  if (!player.Stopped()) return false;
  player.Close();
  return true;
}

void RegisterSoundBuiltin(TBuiltinFiller& fill) { fill.Fill(L"SOUND", &SoundHandler); }

}  // namespace trova
