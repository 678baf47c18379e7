// The settings dialog: creation sequence, handlers, OK / Cancel / close, and its lifecycle
// as the settings store.
#include "kavassist/settings_log/frm_utility.h"

#include <algorithm>

#include "kavassist/forms/message_box.h"
#include "kavassist/forms/twips.h"
#include "kavassist/settings_log/com_ports.h"
#include "kavassist/settings_log/geometry.h"
#include "kavassist/settings_log/ini_access.h"
#include "kavassist/settings_log/outlet_fields.h"
#include "kavassist/settings_log/ports.h"
#include "kavassist/settings_log/settings_values.h"
#include "kavassist/settings_log/utility_texts.h"
#include "kavassist/settings_log/value_forms.h"

namespace kav::settings {
namespace {

// Its pointers may be null: each is tested before a call, and the action is then left out.
SettingsPorts g_ports;

void Relay(const wchar_t* verb) {
  if (g_ports.relay) g_ports.relay->FncRelease(verb);
}

}  // namespace

// Set the ports before the dialog loads, because FillProfiles fills the main window's camera list
// during Load.
void SetSettingsPorts(const SettingsPorts& ports) { g_ports = ports; }
const SettingsPorts& Ports() { return g_ports; }

frmUtility::frmUtility() = default;
frmUtility::~frmUtility() = default;

bool frmUtility::Load() {
  // A fixed tool window on top of all others, not in the task bar.
  if (!CreateForm(L"frmUtility", text::kCaption,
                  WS_POPUP | WS_CAPTION | WS_SYSMENU,
                  WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_CONTROLPARENT, 7740, 8730, nullptr,
                  nullptr)) {
    return false;
  }
  if (!CreateControls()) return false;
  // Handlers are connected before any values are filled in, so the filling below can already run
  // them.
  WireHandlers();
  AcceptDrops();
  SSTab1.SetTab(0);
  FillProfiles();
  for (int i = 0; i <= 10; ++i) cmbFocus.AddItem(std::to_wstring(i) + L" 番目");
  IniRead();
  for (int box : {0, 2, 4, 6}) DrawIcon(box);
  for (const wchar_t* name : text::kSoundNames) List1.AddItem(name);
  List1.SetListIndex(0);
  lblSound.SetCaption(Settings().SoundFiles[0]);
  FillPortList();
  // Clearing a box can run its onChange handler, which overwrites PulsTime with the value of an
  // empty text. The settings are therefore read once more afterwards.
  for (forms::TextBox& box : txtPulsTime) box.SetText(L"");
  IniRead();
  return true;
}

void frmUtility::FillProfiles() {
  const std::wstring& file = Settings().IniFilePath;
  lstAllcamera.Clear();
  forms::ComboBox* camera = g_ports.mainWindow ? &g_ports.mainWindow->CameraList() : nullptr;
  if (camera) camera->Clear();
  lstCameraSoft.Clear();
  // The order here is the row layout of a block. With "[CCD]" and the name in front, each profile
  // takes 16 rows, so profile 1 starts at row 16 and has its name at row 17. Handlers that add an
  // index to kRowFilter or kRowSetPoint rely on those keys staying adjacent.
  static const wchar_t* kKeys[] = {L"Filter",    L"Binning",  L"Darkframe",  L"Flatfield",
                                   L"CameraPath", L"Launch0", L"Macro",      L"ImagePath",
                                   L"Extension", L"LogPath",  L"SetPoint",   L"SetSpeed",
                                   L"WarmUpTime", L"StartLimit"};
  for (int n = 0;; ++n) {
    const std::wstring section = L"CCD-" + std::to_wstring(n);
    const std::wstring name = GetIniValue(file, section, L"Name");
    // The first section without a name ends the list: with CCD-0 and CCD-2 but no CCD-1, only
    // CCD-0 is shown.
    if (name.empty()) break;
    lstCameraSoft.AddItem(name);
    lstAllcamera.AddItem(L"[CCD]");
    lstAllcamera.AddItem(name);
    if (camera) camera->AddItem(name);
    // A missing key still adds a row, which keeps the offsets of all later rows right.
    for (const wchar_t* key : kKeys) lstAllcamera.AddItem(GetIniValue(file, section, key));
  }
}

void frmUtility::FillPortList() {
  // This must stay row 0: ChoosePort reads a port number only from rows above it.
  cmbReleasePort.AddItem(text::kNoPort);
  for (const std::wstring& name : SplitPortList(ListComPorts())) {
    const std::wstring row = PortRowText(name);
    if (!row.empty()) cmbReleasePort.AddItem(row);
  }
}

void frmUtility::WireHandlers() {
  cmdOkCancel[0].onClick = [this] { OkClick(); };
  cmdOkCancel[1].onClick = [this] { CancelClick(); };
  lstCameraSoft.onClick = [this] { ShowProfile(); };
  txtCameraSoft.onChange = [this] {
    const int r = lstCameraSoft.ListIndex();
    // With no profile selected there is no block to change, so the typed name is not stored.
    if (r < 0) return;
    SetBlockRow(kRowName, txtCameraSoft.Text());
    lstCameraSoft.SetList(r, txtCameraSoft.Text());
  };
  for (int i = 0; i < 4; ++i) {
    txtFilter[i].onChange = [this, i] { SetBlockRow(kRowFilter + i, txtFilter[i].Text()); };
  }
  // Rows of the profile boxes; the cooling boxes belong to their profile too.
  const std::pair<int, int> pathRows[] = {{0, kRowCameraPath}, {7, kRowMacro}, {5, kRowImagePath},
                                          {12, kRowExtension}, {1, kRowLogPath}};
  for (auto [box, row] : pathRows) {
    // The init-captures copy the pair's values, as C++17 lambdas cannot capture structured
    // bindings directly.
    Text1[box].onChange = [this, box = box, row = row] { SetBlockRow(row, Text1[box].Text()); };
  }
  for (int i = 0; i < 3; ++i) {
    txtTemp[i].onChange = [this, i] { SetBlockRow(kRowSetPoint + i, txtTemp[i].Text()); };
  }
  chkStartLimit.onClick = [this] {
    SetBlockRow(kRowStartLimit, chkStartLimit.Value() ? L"1" : L"0");
  };
  for (int i : {0, 3, 4, 6}) {
    chkLaunch[i].onClick = [this] { SetBlockRow(kRowLaunch0, chkLaunch[0].Value() ? L"1" : L"0"); };
  }
  chkDefaultCamera.onClick = [this] {
    // Only ticking has an effect; clearing the box leaves the stored camera index as it is.
    if (chkDefaultCamera.Value()) Settings().CameraIndex = static_cast<int16_t>(lstCameraSoft.ListIndex());
  };
  cmdUpdate[0].onClick = [this] { AskAndAddProfile(); };
  cmdUpdate[1].onClick = [this] { AskAndDeleteProfile(); };
  for (int i = 0; i < 2; ++i) {
    chkAladin[i].onClick = [this, i] {
      // Ticking one box clears the other, but both may be off. The handler this can trigger finds
      // its own box at 0 and stops there.
      if (chkAladin[i].Value()) chkAladin[1 - i].SetValue(0);
    };
  }
  for (int box : {0, 1, 2, 4, 5, 6, 7}) Picture1[box].onClick = [this, box] { Browse(box); };

  cmbReleasePort.onClick = [this] { ChoosePort(); };
  btnReleaseOpen.onClick = [this] {
    Relay(L"Open");
    btnReleaseOpen.SetEnabled(false);
    btnRelaySet[0].SetEnabled(true);
    btnRelaySet[1].SetEnabled(true);
  };
  btnRelaySet[0].onClick = [] { Relay(L"on"); };
  btnRelaySet[1].onClick = [] { Relay(L"off"); };
  // The handlers below keep a reference to this object, so it has to live at least as long as the
  // dialog.
  RelaySettingsValues& relay = Settings().RelaySettings;
  for (int i = 0; i < 2; ++i) {
    chkRelayUse[i].onClick = [this, i, &relay] {
      relay.RelayUse[i] = static_cast<int16_t>(chkRelayUse[i].Value());
      // A relay that is not in use cannot keep its pulse setting: the stored value and the check
      // box are both reset.
      if (relay.RelayUse[i] == 0) {
        relay.RelayPuls[i] = 0;
        chkRelayPuls[i].SetValue(0);
      }
    };
    chkRelayPuls[i].onClick = [this, i, &relay] {
      relay.RelayPuls[i] = static_cast<int16_t>(chkRelayPuls[i].Value());
    };
  }
  for (int i = 0; i < 3; ++i) {
    txtPulsTime[i].onChange = [this, i, &relay] {
      relay.PulsTime[i] = static_cast<int32_t>(IntegerOf(txtPulsTime[i].Text()));
    };
  }
  List1.onClick = [this] {
    const int row = List1.ListIndex();
    if (row >= 0 && row < 6) lblSound.SetCaption(Settings().SoundFiles[row]);
  };
  for (int i = 0; i < 4; ++i) cmdSound[i].onClick = [this, i] { SoundButton(i); };
  File3.onDblClick = [this] { PickSoundFile(); };
  lblSendMail.onChange = [this] { SendMailRequested(); };
  cmndTest.onClick = [] {
    if (g_ports.mail) g_ports.mail->SendTestMail();
  };
}

void frmUtility::SendMailRequested() {
  // The label serves as a request slot: a caption of "3" sends mail of kind 3. Setting it back to
  // "*" frees the slot, so the same kind can be asked for again, and the test for "*" ends the
  // change this raises.
  const std::wstring caption = lblSendMail.Caption();
  if (caption == L"*") return;
  const int kind = static_cast<int>(RoundEven(LeadingNumber(caption)));
  if (g_ports.mail) g_ports.mail->MailShipping(kind);
  lblSendMail.SetCaption(L"*");
}

void frmUtility::ChoosePort() {
  // The relay is closed before another port is chosen, and the buttons return to the state where
  // it must be opened first.
  Relay(L"close");
  btnReleaseOpen.SetEnabled(true);
  btnRelaySet[0].SetEnabled(false);
  btnRelaySet[1].SetEnabled(false);
  const int row = cmbReleasePort.ListIndex();
  const long port = row > 0 ? PortNumberOfRow(cmbReleasePort.List(row)) : 0;
  // Written at once and not at OK. Cancel only reads the file again, so it does not undo the
  // choice of port. Row 0 or no selection stores 0.
  PutIniValue(Settings().IniFilePath, L"RemoteRelay", L"ReleasePort", NumberForm(port));
}

// The outlet box's request carries the address, user ID and password as typed: a value it
// cannot carry unchanged is refused here rather than sent changed.
bool frmUtility::OutletFieldsUsable() {
  const std::wstring address = TrimmedSetting(txtIPP[0].Text());
  const std::wstring problem =
      OutletSettingsProblem(address == L"0.0.0.0" ? L"" : address, TrimmedSetting(txtIPP[1].Text()), TrimmedSetting(txtIPP[2].Text()));
  if (problem.empty()) return true;
  forms::ShowMessage(Handle(), problem, text::kCaption, MB_OK | MB_ICONEXCLAMATION);
  return false;
}

void frmUtility::OkClick() {
  // On a refusal nothing is written and the dialog stays open for correction.
  if (!OutletFieldsUsable()) return;
  // The settings are written while the controls still exist, and before the camera port is told to
  // set its type.
  IniWrite();
  if (g_ports.camera) g_ports.camera->SetCameraType();
  Unload();
}

void frmUtility::CancelClick() {
  // Handlers change Settings() while the user types, so closing alone would keep the edits;
  // reading the file again puts the stored values back.
  IniRead();
  Unload();
}

void frmUtility::OnUnload() {
  // OK, Cancel and the close box all end here, so the relay is closed whichever way the dialog
  // goes.
  Relay(L"close");
  SaveFormPosition(*this);
}

// ---- the store ----

namespace {

std::unique_ptr<frmUtility> g_live;
std::vector<std::unique_ptr<frmUtility>> g_dead;

// A destroyed dialog is freed once the handler that destroyed it has returned.
void CALLBACK FreeDeadDialogs(HWND, UINT, UINT_PTR id, DWORD) {
  // A timer repeats until killed, and one pass is enough: it frees all the dialogs waiting in
  // g_dead.
  KillTimer(nullptr, id);
  g_dead.clear();
}

}  // namespace

frmUtility& Utility() {
  if (g_live && g_live->Loaded()) return *g_live;
  if (g_live) {
    // A handler such as OkClick may still be running in the old object after its Unload. Parking
    // it here keeps its memory until the message loop delivers the timer.
    g_dead.push_back(std::move(g_live));
    SetTimer(nullptr, 0, USER_TIMER_MINIMUM, FreeDeadDialogs);
  }
  g_live = std::make_unique<frmUtility>();
  g_live->Load();
  return *g_live;
}

// Asks without side effects, whereas Utility() would create and load a dialog.
bool UtilityLoaded() { return g_live && g_live->Loaded(); }

}  // namespace kav::settings
