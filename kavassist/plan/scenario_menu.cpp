// Scenario files and foreign target lists on the main window: the file menu's open and save
// commands, its past-log command, files dropped on the target list, the loader txtFileRead and
// the writer txtFileCreate.
#include <windows.h>
#include <commdlg.h>

#include "kavassist/forms/ansi_file.h"
#include "kavassist/forms/message_box.h"
#include "kavassist/plan/catalogue_record.h"
#include "kavassist/plan/foreign_lists.h"
#include "kavassist/plan/frm_kavaps.h"
#include "kavassist/plan/resource.h"
#include "kavassist/plan/scenario_entry.h"
#include "kavassist/plan/scenario_file.h"
#include "kavassist/plan/shortcut.h"
#include "kavassist/settings_log/file_dialogs.h"
#include "kavassist/settings_log/settings_values.h"

namespace kav::plan {
namespace {

using settings::Settings;

constexpr wchar_t kAppTitle[] = L"KAV assist";
constexpr wchar_t kFileNameMessage[] = L"正しいファイル名を指定して下さい。";

std::wstring KafFolder() { return Settings().ProgramFolder + L"\\KAF\\"; }

}  // namespace

void frmKAVaps::FileOpen() {
  // The lock is a local object, so it lasts until the function returns, early returns and message
  // boxes included.
  LockPanel lock(*this);
  static const wchar_t filter[] = L"シナリオファイル(*.txt)\0*.txt\0すべてのファイル(*.*)\0*.*\0";
  // The length is passed because the filter holds NUL characters between its parts; a string made
  // from the pointer alone would end at the first one. The 1 taken off is the literal's implicit
  // terminator.
  CurrentFilePath = settings::SelectFileName(Form::Handle(), L"シナリオファイルを開く", KafFolder(),
                                             std::wstring(filter, sizeof filter / sizeof filter[0] - 1));
  if (CurrentFilePath.empty()) return;
  if (ExtensionOf(CurrentFilePath) != L"txt") {
    forms::ShowMessage(Form::Handle(), kFileNameMessage, kAppTitle, MB_OK);
    return;
  }
  if (!ReadPlanFile(CurrentFilePath)) return;
  // The question comes only after the file has been read, so the user is not asked about a file
  // that cannot be loaded.
  txtFileRead(AskAddOrReplace());
}

// Shows an old log without changing the plan's lists. ReadPlanFile serves here to report an
// unreadable file before the viewer opens; it also replaces ScenarioText, while the viewer itself
// gets only the path.
void frmKAVaps::OpenPastLog() {
  static const wchar_t filter[] = L"ログファイル(*.csv)\0*.csv\0すべてのファイル(*.*)\0*.*\0";
  CurrentFilePath = settings::SelectFileName(Form::Handle(), L"ログファイルの参照", settings::ProfileValue(L"LogPath"),
                                             std::wstring(filter, sizeof filter / sizeof filter[0] - 1));
  if (CurrentFilePath.empty()) return;
  if (ExtensionOf(CurrentFilePath) != L"csv") {
    forms::ShowMessage(Form::Handle(), kFileNameMessage, kAppTitle, MB_OK);
    return;
  }
  if (!ReadPlanFile(CurrentFilePath)) return;
  if (ports_.log) ports_.log->ShowLog(CurrentFilePath);
}

void frmKAVaps::RealLogFile() {
  // The two halves are independent: polling starts if Night exists, and the viewer opens if the
  // session has a log, whether or not the other is there.
  if (Night) Night->sequencer.ImagePollingTimer.SetEnabled(true);
  if (ports_.session && ports_.session->log) ports_.session->log->ShowViewer(true);
}

// Only the first of several dropped paths is loaded. A shortcut is resolved beforehand, so that
// the extension check in KAVapsFileRead sees the target's extension and not the shortcut's.
void frmKAVaps::KapFileDrag(const std::vector<std::wstring>& paths) {
  if (paths.empty()) return;
  KAVapsFileRead(ResolveShortcut(paths[0]));
}

// Loads a file whose path is already known. Unlike FileOpen it also accepts "csv", which
// txtFileRead then turns into targets as an imaging log.
void frmKAVaps::KAVapsFileRead(const std::wstring& path) {
  LockPanel lock(*this);
  CurrentFilePath = path;
  const std::wstring extension = ExtensionOf(path);
  if (extension != L"txt" && extension != L"csv") {
    forms::ShowMessage(Form::Handle(), kFileNameMessage, kAppTitle, MB_OK);
    return;
  }
  if (!ReadPlanFile(path)) return;
  txtFileRead(AskAddOrReplace());
}

// Fills ScenarioText, from which txtFileRead later works. On failure the user has already been
// told, so callers just return.
bool frmKAVaps::ReadPlanFile(const std::wstring& path) {
  if (forms::ReadAnsiText(path, &ScenarioText)) return true;
  forms::ShowMessage(Form::Handle(), L"ファイルを読み込めません。\r" + path, L"ファイルエラー",
                     MB_OK | MB_ICONERROR);
  return false;
}

bool frmKAVaps::AskAddOrReplace() {
  // An empty list needs no question: false means replace, which loses nothing here. Otherwise only
  // Yes adds; No replaces the list.
  if (JobList.ListCount() == 0) return false;
  return forms::ShowMessage(Form::Handle(), L"既に入力済みのリストに追加しますか？", L"予約天体リスト",
                            MB_YESNO | MB_ICONINFORMATION) == IDYES;
}

// Passes one target on through the form's controls. Check1 is set before the caption changes, and
// txtFileRead resets it once after the last target, so keep this order.
void frmKAVaps::HandOver(const std::wstring& target) {
  Check1.SetValue(1);
  lblClipBoard.SetCaption(target);
}

// Loads ScenarioText into the plan, so both it and CurrentFilePath must be set before the call. An
// unknown dialect or an unreadable catalogue returns while the lists are still as they were.
void frmKAVaps::txtFileRead(bool add) {
  // The dialect (and a catalogue list's catalogue) is settled before the plan is touched.
  const Dialect dialect = DetectDialect(ScenarioText, CurrentFilePath);
  if (dialect == Dialect::kUnknown) {
    forms::ShowMessage(Form::Handle(), L"ファイルの型式が適切ではありません", L"フォーマットエラー",
                       MB_OK | MB_ICONERROR);
    return;
  }
  std::wstring catalogue;
  const std::wstring cataloguePath = Settings().ProgramFolder + kCatalogueFile;
  // The catalogue is read only for a catalogue list, as the second test is not reached for the
  // other dialects; they leave the string empty.
  if (dialect == Dialect::kCatalogueList && !forms::ReadAnsiText(cataloguePath, &catalogue)) {
    forms::ShowMessage(Form::Handle(), MissingCatalogueMessage(cataloguePath) + L"\rリストは読み込みません",
                       L"カタログファイルエラー", MB_OK | MB_ICONERROR);
    return;
  }

  BackLight(true);
  // Adding marks the plan as changed at once. Replacing empties all three lists together, so that
  // no rows of the old plan remain in one of them.
  if (add) {
    ListChanged = true;
  } else {
    JobList.Clear();
    RaDecList.Clear();
    AllList.Clear();
  }
  lblClipBoard.SetCaption(L"");
  for (int i = 0; i <= 5; ++i) btnFunction.Button(i).SetEnabled(false);
  txtDetail.SetText(L"");
  btnUpDown[0].SetEnabled(false);
  btnUpDown[1].SetEnabled(false);

  if (dialect == Dialect::kScenario) {
    const ScenarioContent content = ReadScenarioText(ScenarioText);
    if (content.startDigits) {
      // ReadScenarioText makes the digits exactly eight long, so the pairs always exist:
      // "21304500" puts 21, 30, 45 and 00 into lblTime[5] to lblTime[8]. Without "$$" in the first
      // line the labels keep their values.
      for (int k = 0; k < 4; ++k) lblTime[5 + k].SetCaption(content.startDigits->substr(2 * k, 2));
    }
    for (const std::wstring& entry : content.entries) HandOver(entry);
  } else {
    // The last branch can only be the imaging log, because the unknown and the scenario dialect
    // have been dealt with above.
    const ForeignRead read = dialect == Dialect::kCatalogueList   ? ReadCatalogueList(ScenarioText, catalogue)
                             : dialect == Dialect::kCoordinateList ? ReadCoordinateList(ScenarioText)
                             : dialect == Dialect::kMountList      ? ReadMountList(ScenarioText)
                                                                   : ReadImagingLog(ScenarioText);
    if (read.resetStartDigits) {
      for (int k = 5; k <= 8; ++k) lblTime[k].SetCaption(L"00");
    }
    for (const ForeignItem& item : read.items) {
      // An item without a target carries a message instead. It is shown in its place in the list,
      // after the targets before it have been handed over.
      if (item.target.empty()) {
        forms::ShowMessage(Form::Handle(), item.message, item.title, item.flags);
      } else {
        HandOver(item.target);
      }
    }
    // A plan made from a foreign list is saved under a new name.
    CurrentFilePath.clear();
    SetMenuEnabled(IDM_FILE_SAVE_AS, false);
  }
  Check1.SetValue(0);
  if (!add) ListChanged = false;  // read into an emptied list: nothing to save yet
}

// Collects the plan back into ScenarioText. The digits come from the same four labels that
// txtFileRead fills, and the entries from AllList in its order. Clearing first means that an empty
// plan leaves no text of an earlier one behind.
void frmKAVaps::txtFileCreate() {
  ScenarioText.clear();
  if (JobList.ListCount() == 0) return;
  std::wstring digits;
  for (int k = 5; k <= 8; ++k) digits += lblTime[k].Caption();
  std::vector<std::wstring> entries;
  entries.reserve(AllList.ListCount());
  for (int i = 0; i < AllList.ListCount(); ++i) entries.push_back(AllList.List(i));
  ScenarioText = BuildScenarioText(digits, entries);
}

// Adds the final CR LF that BuildScenarioText leaves off. ListChanged is reset only after a
// successful write, so a plan that could not be saved still counts as changed.
bool frmKAVaps::WriteScenario(const std::wstring& path) {
  if (forms::WriteAnsiText(path, ScenarioText + kCrLf)) {
    ListChanged = false;
    return true;
  }
  forms::ShowMessage(Form::Handle(), L"ファイルに書き込めません。\r" + path, L"ファイルエラー", MB_OK | MB_ICONERROR);
  return false;
}

// Rebuilds the text from the lists before each save, since ScenarioText may still hold what was
// last read. The path must end in "txt", so a plan whose path was cleared after a foreign list is
// refused here.
bool frmKAVaps::SaveOverwrite() {
  txtFileCreate();
  if (ExtensionOf(CurrentFilePath) != L"txt") {
    forms::ShowMessage(Form::Handle(), kFileNameMessage, kAppTitle, MB_OK);
    return false;
  }
  return WriteScenario(CurrentFilePath);
}

bool frmKAVaps::SaveAsNew() {
  txtFileCreate();
  wchar_t name[256] = {};
  // Offers the current name in the dialog. At most 255 characters are copied into the zeroed array
  // of 256, which leaves the last one as the terminator.
  CurrentFilePath.copy(name, 255);
  static const wchar_t filter[] = L"テキストファイル(*.txt)\0*.txt\0すべてのファイル(*.*)\0*.*\0";
  const std::wstring folder = KafFolder();
  OPENFILENAMEW ofn = {};
  ofn.lStructSize = sizeof(ofn);
  ofn.hwndOwner = Form::Handle();
  ofn.lpstrFilter = filter;
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = name;
  ofn.nMaxFile = 256;
  ofn.lpstrInitialDir = folder.c_str();
  ofn.lpstrTitle = L"名前を付けて保存";
  ofn.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
  if (!GetSaveFileNameW(&ofn)) {
    CurrentFilePath.clear();
    return false;
  }
  CurrentFilePath = name;
  if (CurrentFilePath.find(L'.') == std::wstring::npos) CurrentFilePath += L".txt";
  if (ExtensionOf(CurrentFilePath) != L"txt") {
    forms::ShowMessage(Form::Handle(), kFileNameMessage, kAppTitle, MB_OK);
    return false;
  }
  // The menu item is enabled only once the write has succeeded; a failed save returns before that.
  if (!WriteScenario(CurrentFilePath)) return false;
  SetMenuEnabled(IDM_FILE_SAVE_AS, true);  // the file now exists: Ctrl+S overwrites it
  return true;
}

}  // namespace kav::plan
