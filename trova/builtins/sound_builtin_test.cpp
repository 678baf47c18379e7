// Sound names to files: files as given, "%SYSTEMROOT%", the MEDIA folder and the sound
// events of the user's schemes, made here in the test prefix's registry.
#include "trova/builtins/sound_builtin.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "trova/common/strconv.h"
#include "trova/common/test_support.h"
#include "trova/interp/core/script.h"

namespace trova {
namespace {

std::wstring WindowsFolder() {
  wchar_t folder[MAX_PATH] = {};
  GetWindowsDirectoryW(folder, MAX_PATH);
  return folder;
}

void SetEventFile(const std::wstring& app, const std::wstring& event, const std::wstring& file) {
  const std::wstring path = L"AppEvents\\Schemes\\Apps\\" + app + L"\\" + event + L"\\.Current";
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(file.c_str()),
                 static_cast<DWORD>((file.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
}

void RemoveApp(const std::wstring& app) {
  RegDeleteTreeW(HKEY_CURRENT_USER, (L"AppEvents\\Schemes\\Apps\\" + app).c_str());
}

// First in this program: the table of sound events is loaded once per process.
TEST(ResolveSoundName, FilesFoldersAndSoundEvents) {
  test::ScratchDir dir;
  const std::wstring ding = dir / L"ding.wav";
  test::WriteBytes(ding, "RIFF");
  const std::wstring media = WindowsFolder() + L"\\Media";
  CreateDirectoryW(media.c_str(), nullptr);
  const std::wstring mediaFile = media + L"\\trova_test_media.wav";
  const std::wstring rootFile = WindowsFolder() + L"\\trova_test_root.wav";
  test::WriteBytes(mediaFile, "RIFF");
  test::WriteBytes(rootFile, "RIFF");
  SetEventFile(L".Default", L"TrovaTestDing", ding);
  SetEventFile(L"TrovaTestApp", L"Chime", L"%SYSTEMROOT%\\trova_test_root.wav");
  SetEventFile(L"TrovaTestApp", L"Gone", dir / L"missing.wav");  // no file: no event
  LoadSoundEvents();

  const std::wstring windows = UnicodeUpperCase(WindowsFolder());
  const struct {
    std::wstring name;
    int32_t result;
    std::wstring file;
  } rows[] = {
      {L"  " + ding + L" ", 0, UnicodeUpperCase(ding)},
      {L"%systemroot%\\trova_test_root.wav", 0, windows + L"\\TROVA_TEST_ROOT.WAV"},
      {L"trova_test_media.wav", 0, windows + L"\\MEDIA\\TROVA_TEST_MEDIA.WAV"},
      {L"trovatestding", 1, UnicodeUpperCase(ding)},
      {L"TrovaTestApp\\Chime", 1, windows + L"\\TROVA_TEST_ROOT.WAV"},
      {L"TrovaTestApp\\Gone", -1, L"TROVATESTAPP\\GONE"},
      {L"Chime", -1, L"CHIME"},  // another application's event goes by its full name
      {L"  ", -1, L""},
  };
  for (const auto& row : rows) {
    std::wstring name = row.name;
    EXPECT_EQ(ResolveSoundName(name), row.result) << row.name;
    EXPECT_EQ(name, row.file) << row.name;
  }
  RemoveApp(L"TrovaTestApp");
  RegDeleteTreeW(HKEY_CURRENT_USER, L"AppEvents\\Schemes\\Apps\\.Default\\TrovaTestDing");
  DeleteFileW(mediaFile.c_str());
  DeleteFileW(rootFile.c_str());
}

// A wave file of 8 kHz, 8-bit mono samples (a quiet tone).
std::string WaveFile(uint32_t samples) {
  auto put32 = [](std::string& out, uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
  auto put16 = [](std::string& out, uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); };
  std::string out = "RIFF";
  put32(out, 36 + samples);
  out += "WAVEfmt ";
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, 1);  // mono
  put32(out, 8000);
  put32(out, 8000);
  put16(out, 1);
  put16(out, 8);
  out += "data";
  put32(out, samples);
  for (uint32_t i = 0; i < samples; ++i) out += static_cast<char>(i % 16 < 8 ? 0x70 : 0x90);
  return out;
}

TEST(SoundBuiltin, AStopEndsTheWaitWhileTheSoundPlaysOn) {
  test::ScratchDir dir;
  const std::wstring file = dir / L"minute.wav";
  test::WriteBytes(file, WaveFile(60 * 8000));
  auto s = std::make_unique<TUScript>();
  std::thread stopper([&] {
    Sleep(300);
    s->StopCount = 1;
  });
  SoundBuiltin(*s, file, true, 0);
  stopper.join();
  EXPECT_FALSE(SoundStopped());  // the minute is not over: the stop ended the wait
  SoundBuiltin(*s, L"", false, 0);  // the empty name closes the player
  EXPECT_TRUE(SoundStopped());
  // A wave output device the machine lacks: the open fails, the default beep sounds, no error.
  SoundBuiltin(*s, file, true, 7);
  EXPECT_TRUE(SoundStopped());
}

}  // namespace
}  // namespace trova
