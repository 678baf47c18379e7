// The sequencer's tools: exposure rows, the macro parameter file and the step macro's start,
// the exposure start with its pending log line, the image polling, and the sync check.
#include <windows.h>

#include <cmath>
#include <cwchar>

#include "kavassist/forms/ansi_file.h"
#include "kavassist/forms/clock.h"
#include "kavassist/forms/message_box.h"
#include "kavassist/session/controller_texts.h"
#include "kavassist/session/image_files.h"
#include "kavassist/session/sequencer.h"
#include "kavassist/session/step_texts.h"
#include "kavassist/settings_log/imaging_log.h"
#include "kavassist/settings_log/ini_access.h"
#include "kavassist/settings_log/settings_values.h"
#include "kavassist/settings_log/sound.h"
#include "kavassist/settings_log/value_forms.h"

namespace kav::session {
namespace {

using settings::LeadingNumber;
using settings::Settings;

// Dates here count days, so a span in seconds is multiplied by this before it is added to one.
constexpr double kSecond = 1.0 / 86400.0;
// Inclusive, and applied to each coordinate separately: with the telescope at 19800, a sync at
// 55800 still passes and one at 55801 is refused.
constexpr long kSyncTolerance = 36000;

std::wstring SelectedRow(const forms::ListBox& list) {
  const int i = list.ListIndex();
  return i >= 0 && i < list.ListCount() ? list.List(i) : L"";
}

// The item text at a list index, or the number itself below 0.
template <typename List>
std::wstring ItemName(const List& list, const std::wstring& field) {
  const long index = settings::IntegerOf(field);
  if (index < 0) return field;
  // An index past the end of the list gives an empty name, not the number.
  return index < list.ListCount() ? list.List(static_cast<int>(index)) : L"";
}

}  // namespace

// The section is built anew on each call, so with camera index 2 the key is read from "CCD-2", and
// a change of camera counts from the next call on.
std::wstring Sequencer::Profile(const wchar_t* key) const {
  return settings::GetIniValue(Settings().IniFilePath, L"CCD-" + std::to_wstring(Settings().CameraIndex), key);
}

// Picks the row at ExpRowIndex, or returns an empty string and leaves the fields untouched once
// the index is past the last row. The rows are built only at index -1 or 0 and kept in ExpList for
// the later ones, so edits to the condition list in between do not reach them. ExposureSeconds is
// reset first and gets a value here only when the rows are rebuilt.
std::wstring Sequencer::ExpFormat(std::vector<std::wstring>& fields) {
  ExposureSeconds = 0;
  if (ports_.log) ports_.log->SetLogFileDate(forms::TheClock().Now());
  forms::ListBox& conditions = *w_.AutoCCDlist;
  if (ExpRowIndex <= 0) {
    // Condition lines above the selected one are skipped; without a selection all of them count.
    const int first = conditions.ListIndex() < 0 ? 0 : conditions.ListIndex();
    std::vector<std::wstring> lines;
    for (int i = first; i < conditions.ListCount(); ++i) lines.push_back(conditions.List(i));
    long lastSeconds = 0;
    ExpList = ExposureRows(lines, first, &lastSeconds);
    ExposureSeconds = static_cast<int32_t>(lastSeconds);
  }
  if (ExpRowIndex == -1) ExpRowIndex = 0;
  if (ExpRowIndex < 0 || ExpRowIndex >= static_cast<int>(ExpList.size())) return L"";
  const std::wstring row = ExpList[ExpRowIndex];
  std::vector<std::wstring> split = settings::SplitText(row, L',');
  // The eighth field is the row's condition line as an index into the whole list, so each row
  // needs at least eight fields. Selecting that line also matters later: ExposureStart logs
  // whichever condition line is selected.
  const long line = settings::IntegerOf(split[7]);
  if (line >= 0 && line < conditions.ListCount()) conditions.SetListIndex(static_cast<int>(line));
  // Only the copy gets names in place of list indexes; the returned row keeps the numbers.
  split[2] = ItemName(*w_.FilterList, split[2]);
  split[3] = ItemName(*w_.cmbBinning, split[3]);
  split[4] = ItemName(*w_.cmbDarkframe, split[4]);
  split[5] = ItemName(*w_.cmbFlatfield, split[5]);
  fields = split;
  return row;
}

void Sequencer::SetMacroParameter(const std::wstring& parameter) {
  const std::wstring line = MacroParameterLine(parameter, Profile(L"SetPoint"), Profile(L"ImagePath"),
                                               Profile(L"Extension"), SelectedRow(*w_.JobList));
  const std::wstring path = Settings().ProgramFolder + L"\\MacroParameter.txt";
  // A failed write shows up only as a status line; the caller is not told and carries on.
  if (!forms::WriteAnsiLines(path, {line})) AddStatus(L"マクロのパラメータを書き込めません: " + path);
}

// Starts nothing, and reports nothing, when the command is empty, the runner is not in the program
// folder or there is no launcher.
void Sequencer::ExecMacro(const std::wstring& stepWord) {
  const std::wstring command = MacroCommandLine(Settings().ProgramFolder, Profile(L"Macro"), stepWord);
  if (command.empty()) return;
  const std::wstring runner = Settings().ProgramFolder + L"\\Moltrun.exe";
  if (GetFileAttributesW(runner.c_str()) == INVALID_FILE_ATTRIBUTES) return;
  if (ports_.launcher) ports_.launcher->Start(command, SW_SHOWMINIMIZED);
}

void Sequencer::ExposureStart(const std::wstring& startDigits) {
  settings::PlaySoundFile(Settings().SoundFiles[0]);
  w_.lblMessage->SetCaption(L"露光中\x3000（" + std::to_wstring(ExposureSeconds) + L" 秒）");
  // The position asked for now is the exposure's: the previous target's must not stand in for it.
  TelescopeCoordText.clear();
  w_.lblRaDec->SetCaption(L"");
  Send(91, L"");
  // A start time that cannot be read falls back to the present. The search for new files and the
  // polling time-out both count from this value.
  ExposureStartTime = StartTimeOf(startDigits).value_or(forms::TheClock().Now());
  SetProgress(ExposureSeconds, 0, true);
  ExposureRemaining = static_cast<int16_t>(ExposureSeconds);
  ExpTimer.SetEnabled(true);
  settings::LogFormatInput input;
  input.target = SelectedRow(*w_.JobList);
  const int target = w_.JobList->ListIndex();
  input.coordinates = w_.lblRaDec->Caption();
  // The label was emptied above, so unless an answer to channel 91 has already come in, the log
  // line takes the plan's coordinates for the target.
  if (input.coordinates.empty() && target >= 0 && target < w_.RaDecList->ListCount()) {
    input.coordinates = w_.RaDecList->List(target);
  }
  input.exposureSeconds = ExposureSeconds;
  input.conditionLine = SelectedRow(*w_.AutoCCDlist);
  input.exposureStart = ExposureStartTime;
  input.midExposure = settings::IntegerOf(settings::GetIniValue(Settings().IniFilePath, L"Camera", L"ExpTime")) == 1;
  if (const auto built = settings::LogFormat(input)) {
    if (ports_.log) ports_.log->SetPendingLine(built->line);
    TargetCoordText = built->targetCoordText;
    TargetCoordColon = built->targetCoordColon;
  }
  // With any other setting the polling is not started here.
  if (Settings().LogAtExposureEnd == 0) {
    ImagePollingTimer.SetEnabled(true);
    ImageWait = true;
  }
}

// A text that cannot be read changes nothing. Otherwise the stored text, which SyncCheck measures
// against, and the label, which goes into the log, change together.
void Sequencer::PositionAnswer(const std::wstring& text) {
  const std::optional<std::wstring> position = session::TelescopeCoordText(text);
  if (!position) return;
  TelescopeCoordText = *position;
  w_.lblRaDec->SetCaption(*position);
}

void Sequencer::HaltPolling() {
  ImagePollingTimer.SetEnabled(false);
  c_.ImagePollingLamp.SetVisible(false);
  ImageWait = false;
}

// Clears the message as well, so a text meant to stay on screen has to be set after this call.
void Sequencer::StopPolling() {
  HaltPolling();
  w_.lblMessage->SetCaption(L"");
}

void Sequencer::PollImages() {
  if (polling_) return;  // a tick served inside this one's message pass
  polling_ = true;
  // Lowers the flag on every way out, early returns included; left up, it would make every later
  // tick return at once.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{polling_};
  const std::wstring folder = Profile(L"ImagePath");
  c_.ImagePollingLamp.SetVisible(true);
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // The quit message has been taken off the queue here, so it is posted again for the outer
      // message loop to see.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  if (!ImagePollingTimer.Enabled()) return;  // stopped meanwhile
  const std::vector<std::wstring> names = NewFileNames2(folder, ExposureStartTime);
  if (!names.empty()) {
    for (const std::wstring& name : names) WriteFoundImage(folder, name);
    if (settings::IntegerOf(settings::GetIniValue(Settings().IniFilePath, L"Aladin", L"Aladin")) == 2 && ports_.launcher) {
      ports_.launcher->Start(Settings().ProgramFolder + L"\\Skelpeek.exe " + TargetCoordColon, SW_SHOWMINIMIZED);
    }
    // Has to come before MainSeq: the next step may set its own message, which StopPolling would
    // wipe.
    StopPolling();
    if (Auto()) MainSeq();
  } else if (forms::TheClock().Now() > ExposureStartTime + (2.0 * ExposureSeconds + 20) * kSecond) {
    // Reached only when no new file was found. An exposure of 20 s gives 2 * 20 + 20, so the limit
    // is 60 s after its start.
    PollingTimedOut();
  }
}

void Sequencer::WriteFoundImage(const std::wstring& folder, std::wstring name) {
  const int mode = Settings().ImageFileNameMode;
  if (mode == 1 || mode == 2) {
    const std::wstring target = StrCompression(SelectedRow(*w_.JobList));
    const std::wstring wanted =
        FreeFileName(folder, UniqueImageName(mode, name, target, ExposureStartTime, w_.lblRaDec->Caption()));
    // MoveFileW does not overwrite an existing file. When it fails the image keeps its old name,
    // and the log and LastImageName use that one.
    if (MoveFileW((folder + L"\\" + name).c_str(), (folder + L"\\" + wanted).c_str())) {
      name = wanted;
    } else {
      AddStatus(L"画像ファイルの名前を変更できません: " + name);
    }
  }
  std::wstring line = ports_.log ? ports_.log->PendingLine() : L"";
  // Works on a copy, so the pending line keeps its placeholder and several new images each get a
  // line of their own. The search resumes behind the inserted name; a name that itself contains
  // the placeholder would otherwise loop forever.
  for (size_t at = line.find(settings::kNoImageName); at != std::wstring::npos;
       at = line.find(settings::kNoImageName, at + name.size())) {
    line.replace(at, std::wcslen(settings::kNoImageName), name);
  }
  if (ports_.log) ports_.log->Write(line, w_.lblRaDec->Caption());
  LastImageName = name;
}

// No image within twice the exposure and 20 s: the session is halted first, then told.
void Sequencer::PollingTimedOut() {
  StopPolling();
  // The line goes out with its placeholder still in it, so the exposure is logged even without an
  // image.
  if (ports_.log) ports_.log->Write(ports_.log->PendingLine(), w_.lblRaDec->Caption());
  c_.btnExp.SetValue(kAuto, false);
  forms::ShowMessage(w_.window, L"画像ファイルが指定されたフォルダーに作られていません。\r撮影を継続できません",
                     L"ポーリングタイムアウト", MB_OK | MB_ICONERROR);
}

// Both checks run even if the first one fails, so a notice with the wrong file and a distant
// position shows two messages of 2 s each.
void Sequencer::SyncCheck() {
  const std::vector<std::wstring> fields = settings::SplitText(SyncText, L',');
  const std::wstring file = fields.size() > 2 ? fields[2] : L"";
  bool refused = false;
  if (file != LastImageName) {
    w_.lblMessage->SetCaption(L"画像ファイル名と同期画像ファイル名が一致していませんので同期は実行されませんでした");
    forms::WaitMs(2000);
    refused = true;
  }
  // Without a position received since the exposure start, or with a malformed text, the
  // difference cannot be judged: the sync is refused like one too far off.
  const std::optional<SyncFields> sync = ReadSyncText(SyncText);
  bool farOff = TelescopeCoordText.empty() || !sync;
  if (!farOff) {
    const Position telescope = PositionOf(TelescopeCoordText);
    farOff = std::labs(telescope.ra - sync->ra) > kSyncTolerance || std::labs(telescope.dec - sync->dec) > kSyncTolerance;
  }
  if (farOff) {
    w_.lblMessage->SetCaption(L"同期座標との差異が大きいので同期は実行されませんでした");
    forms::WaitMs(2000);
    refused = true;
  }
  // A refusal before the first image has been found leaves no note.
  if (ports_.log && (!refused || !LastImageName.empty())) {
    ports_.log->Update(refused ? L"同期処理に失敗" : L"同期処理に成功");
  }
  if (refused) return;
  // The sync text is present here: a missing one counts as too far off and has already returned as
  // refused.
  Send(92, sync->text);
  w_.lblMessage->SetCaption(L"自動同期処理が完了しました");
  forms::WaitMs(2000);
}

}  // namespace kav::session
