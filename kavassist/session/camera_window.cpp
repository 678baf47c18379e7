/*
 * Runs the direct camera from a small form: buttons start a connection, an exposure or a warm-up,
 * and two timers carry the cooling and the countdown on. Every camera call goes through one lazily
 * created object, which is released when the form unloads. Waits serve window messages, so a
 * method that waits remembers the load number and gives up if the form has been unloaded or
 * reloaded meanwhile. Closing is refused until the unload flag is set.
 */
#include "kavassist/session/camera_window.h"

#include <commctrl.h>

#include <algorithm>

#include "kavassist/forms/clock.h"
#include "kavassist/forms/message_box.h"
#include "kavassist/forms/twips.h"
#include "kavassist/session/camera_texts.h"
#include "kavassist/session/camera_window_ids.h"
#include "kavassist/settings_log/geometry.h"
#include "kavassist/settings_log/ini_access.h"
#include "kavassist/settings_log/settings_values.h"
#include "kavassist/settings_log/value_forms.h"

namespace kav::session {
namespace {

namespace ids = camera_window_ids;
using namespace camera_ids;

constexpr int kDesignWidth = 5385, kDesignHeight = 4230;
// The shown height ends above the buttons, which start at 1500, so only the temperature panels are
// in view.
constexpr int kShownWidth = 4170, kShownHeight = 1230;
// The cooling period must stay at 5 s: the ramp's step size assumes 12 steps a minute.
constexpr uint32_t kCoolingMs = 5000, kCountdownMs = 1000;
constexpr COLORREF kDisabledPanel = RGB(0x40, 0x40, 0x40), kWarmPanel = RGB(0xFF, 0xC0, 0x80),
                   kColdPanel = RGB(0xC0, 0xC0, 0xFF);
constexpr wchar_t kDisabledText[] = L"----";

float ProfileNumber(const wchar_t* key) {
  return static_cast<float>(settings::LeadingNumber(settings::ProfileValue(key)));
}

}  // namespace

CameraWindow::~CameraWindow() {
  // The unload is done here, while the object is still a CameraWindow, so that its own
  // OnQueryUnload and OnUnload can run. The flag is set first because the query would otherwise
  // refuse.
  CalmTimer.SetEnabled(false);
  ShutDownTimer.SetEnabled(false);
  if (Loaded()) {
    UnloadAllowed = true;
    Form::Unload();
  }
}

bool CameraWindow::Load() {
  if (Loaded()) return true;
  TargetTemperature = CoolingSpeed = CurrentTemperature = SetTemperature = 0;
  WarmUpSeconds = progressMaximum_ = 0;
  UnloadAllowed = false;
  // A new number for each load makes a wait begun under an earlier window fail its Still check,
  // even if the form is loaded again by then.
  ++loads_;
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;  // fixed single border
  const auto black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  if (!CreateForm(ids::kWindowClass, L"KAV Camera Controller", style, 0, kDesignWidth, kDesignHeight, nullptr,
                  nullptr, black) ||
      !CreateControls()) {
    Form::Unload();
    return false;
  }
  SetTopmost(true);
  settings::LoadFormPosition(*this);
  SetSizeTwips(kShownWidth, kShownHeight);
  ShowProgress(false);
  CalmTimer.onTimer = [this] { CoolingTick(); };
  ShutDownTimer.onTimer = [this] { CountdownTick(); };
  return true;
}

bool CameraWindow::CreateControls() {
  const HWND w = Form::Handle();
  static const wchar_t* const kHeadings[] = {L"設定温度", L"CCD現在温度", L"目標温度"};
  bool ok = true;
  for (int i = 0; i < 3; ++i) {
    // Create stands before "&& ok", so later controls are still attempted after one has failed and
    // the result reports the failure at the end.
    ok = Picture1[i].Create(w, L"", {60 + i * 1340, 60, 1300, 640}, ids::kPicture1 + i, false) && ok;
    Picture1[i].SetBackColor(kWarmPanel);
    ok = lblTemp[i].Create(Picture1[i].Handle(), L"---", {60, 300, 1000, 300}, ids::kLblTemp + i, SS_CENTER) && ok;
    // Each caption change recolours the panel behind it, so code that sets a temperature need not
    // touch the colours.
    lblTemp[i].onChange = [this, i] { PanelColour(i); };
  }
  for (int i = 0; i < 3; ++i) {
    ok = headings_[i].Create(Picture1[i].Handle(), kHeadings[i], {60, 40, 1180, 240}, 0, SS_CENTER) && ok;
  }
  ok = unit_.Create(Picture1[1].Handle(), L"℃", {1060, 300, 200, 300}, 0) && ok;
  ok = btnConnect.Create(w, L"Connect", {60, 1500, 1200, 400}, ids::kBtnConnect) && ok;
  ok = btnExposure.Create(w, L"Exposure", {1320, 1500, 1200, 400}, ids::kBtnExposure) && ok;
  ok = btnWarmUp.Create(w, L"WarmUp", {2580, 1500, 1200, 400}, ids::kBtnWarmUp) && ok;
  ok = btnUnload.Create(w, L"Unload me", {3840, 1500, 1200, 400}, ids::kBtnUnload) && ok;
  const forms::Twips& t = forms::Twips::Screen();
  // Created without WS_VISIBLE; ShowProgress reveals it for a warm-up.
  ProgressBar1 = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD, t.X(60), t.Y(2000), t.X(4980), t.Y(240), w,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(ids::kProgressBar1)),
                                 GetModuleHandleW(nullptr), nullptr);
  btnConnect.onClick = [this] { Connect(); };
  btnExposure.onClick = [this] { Exposure(); };
  btnWarmUp.onClick = [this] { WarmUp(); };
  btnUnload.onClick = [this] { UnloadMe(); };
  return ok && ProgressBar1;
}

void CameraWindow::ShowWindow() {
  if (Load()) Show();
}

void CameraWindow::Unload() {
  // Loads the form even if it is only to be closed, so the close always takes the same path,
  // including the saving of the position.
  if (Load()) UnloadMe();
}

void CameraWindow::UnloadMe() {
  // Must precede WM_CLOSE, which is sent synchronously and asks OnQueryUnload before it returns.
  UnloadAllowed = true;
  if (Loaded()) SendMessageW(Form::Handle(), WM_CLOSE, 0, 0);
}

bool CameraWindow::OnQueryUnload() {
  // The position is saved even when the close is then refused.
  settings::SaveFormPosition(*this);
  return UnloadAllowed;
}

void CameraWindow::OnUnload() {
  // The timers stop before the release, because a later tick would call Object() and create the
  // camera again.
  CalmTimer.SetEnabled(false);
  ShutDownTimer.SetEnabled(false);
  Camera.Release();
  ProgressBar1 = nullptr;
}

CameraObject& CameraWindow::Object() {
  if (!Camera.Exists()) Camera.Create();
  return Camera;
}

void CameraWindow::ShowProgress(bool shown) {
  if (ProgressBar1) ::ShowWindow(ProgressBar1, shown ? SW_SHOWNA : SW_HIDE);
}

void CameraWindow::PanelColour(int index) {
  const std::wstring& caption = lblTemp[index].Caption();
  COLORREF colour = kDisabledPanel;
  // Zero counts as warm; only values below it get the cold colour.
  if (caption != kDisabledText) colour = settings::LeadingNumber(caption) >= 0 ? kWarmPanel : kColdPanel;
  Picture1[index].SetBackColor(colour);
}

void CameraWindow::Connect() {
  // Taken before the first wait and compared after each one, so nothing reaches the camera once
  // the form has gone.
  const unsigned load = loads_;
  ShowProgress(false);
  TargetTemperature = ProfileNumber(L"SetPoint");
  CoolingSpeed = ProfileNumber(L"SetSpeed");
  // Undoes the disabling done by an earlier warm-up, so that TempShow writes numbers again.
  for (forms::Label& label : lblTemp) label.SetEnabled(true);
  Object().PutBool(kLinkEnabled, true);
  forms::WaitMs(2000);
  if (!Still(load)) return;
  // Starts from the last known value, so a failed reading leaves the temperature as it was.
  double temperature = CurrentTemperature;
  if (Object().GetNumber(kTemperature, &temperature)) CurrentTemperature = static_cast<float>(temperature);
  forms::WaitMs(2000);
  if (!Still(load)) return;
  Object().PutBool(kCoolerOn, true);
  bool rampOver = false;
  // The first step is sent here rather than on the first tick: from 15 toward -10 at speed 3 the
  // camera gets 14.72 at once.
  SetTemperature = RampSetPoint(CurrentTemperature, TargetTemperature, CoolingSpeed, &rampOver);
  Object().PutSingle(kSetpoint, SetTemperature);
  Show();
  TempShow();
  CalmTimer.SetInterval(kCoolingMs);
  CalmTimer.SetEnabled(true);
}

void CameraWindow::CoolingTick() {
  if (!Loaded()) return;
  double temperature = CurrentTemperature;
  if (Object().GetNumber(kTemperature, &temperature)) CurrentTemperature = static_cast<float>(temperature);
  bool rampOver = false;
  // Steps from the measured temperature, not from the previous set point, so the set point stays
  // at most one step below the camera and slow cooling stretches the ramp.
  SetTemperature = RampSetPoint(CurrentTemperature, TargetTemperature, CoolingSpeed, &rampOver);
  // With speed 0 the following ticks return the target directly, even if the reading rises again.
  if (rampOver) CoolingSpeed = 0;
  Object().PutSingle(kSetpoint, SetTemperature);
  TempShow();
  const std::wstring limit = settings::ProfileValue(L"StartLimit");
  // Unless StartLimit is 1, the first tick is enough to release the slew; with 1, only a reading
  // at or below the target does. The flag is not cleared again here.
  if (settings::IntegerOf(limit) != 1) Session().CoolingComplete = true;
  if (CurrentTemperature <= TargetTemperature) Session().CoolingComplete = true;
}

void CameraWindow::TempShow() {
  // A reading above 100 cannot be shown as a temperature, so the form hides; the cooling timer
  // keeps running.
  if (CurrentTemperature > 100) {
    Hide();
    return;
  }
  const float values[] = {SetTemperature, CurrentTemperature, TargetTemperature};
  for (int i = 0; i < 3; ++i) {
    lblTemp[i].SetCaption(lblTemp[i].Enabled() ? settings::DecimalForm(values[i]) : kDisabledText);
  }
}

void CameraWindow::Exposure() {
  ShowProgress(false);
  std::wstring line;
  if (!host_ || !host_->ConditionLine(&line)) return;
  const ExposureOrder order = ExposureOrderOf(line);
  ExpScript(host_->TargetName(), order.seconds, order.filter, order.binning, order.frameKind,
            settings::ProfileValue(L"ImagePath"));
}

bool CameraWindow::ExpScript(const std::wstring& target, int32_t seconds, int16_t filter, int16_t binning,
                             int16_t frameKind, const std::wstring& folder) {
  const unsigned load = loads_;
  bool linked = false;
  Object().PutBool(kLinkEnabled, true);
  // The link state is read back after being set, since only the camera can tell whether the
  // connection came about. A failed read counts as no link.
  if (!Object().GetBool(kLinkEnabled, &linked) || !linked) {
    forms::ShowMessage(Form::Handle(), L"Failed to start camera.", L"KAV assist", MB_OK);
    return false;
  }
  forms::Clock& clock = forms::TheClock();
  // The name is fixed before the exposure starts, so it carries the start time and not the time of
  // saving.
  const std::wstring path = CameraImagePath(folder, clock.Now());
  Object().PutShort(kBinX, binning);
  Object().PutShort(kBinY, binning);
  if (host_) host_->Notify(ExposureStartNotice(clock.Now()));
  if (!Still(load)) return false;  // the notice's handlers may have unloaded the window
  Object().Expose(static_cast<double>(seconds), frameKind, filter);
  // The image wait serves messages, so it ends at once when the window goes meanwhile, and it
  // gives up after twice the exposure and 20 s, as the image polling does.
  const double limit = clock.Now() + (2.0 * seconds + 20.0) / 86400.0;
  bool ready = false;
  // A failed query counts as not ready, so an error in the camera object ends at the time limit
  // too. For a 90 s exposure that is 200 s.
  while (!(Object().GetBool(kImageReady, &ready) && ready)) {
    if (clock.Now() > limit) {
      if (host_) host_->Status(L"カメラの画像が時間内にできませんでした。保存しません: " + path);
      return false;
    }
    forms::WaitMs(500);
    if (!Still(load)) return false;
  }
  // Set before the save so that the file carries the keyword.
  Object().SetKeyword(L"OBJECT", ZenkakuDel(target));
  bool saved = false;
  Object().SaveImage(path, &saved);
  return saved;
}

void CameraWindow::WarmUp() {
  Object().PutBool(kLinkEnabled, false);
  // Without a host the text is empty and gives 0 seconds; the countdown then finishes on its first
  // tick.
  WarmUpSeconds = WarmUpSecondsOf(host_ ? host_->WarmUpMinutes() : L"");
  progressMaximum_ = WarmUpSeconds;
  if (ProgressBar1) {
    SendMessageW(ProgressBar1, PBM_SETRANGE32, 0, progressMaximum_);
    SendMessageW(ProgressBar1, PBM_SETPOS, 0, 0);
  }
  ShowProgress(true);
  // Set and target lose their meaning once the cooler is off. The cooling timer still runs, so its
  // next tick writes the dashes while the middle panel keeps showing the reading.
  lblTemp[0].SetEnabled(false);
  lblTemp[2].SetEnabled(false);
  Object().PutBool(kCoolerOn, false);
  ShutDownTimer.SetInterval(kCountdownMs);
  ShutDownTimer.SetEnabled(true);
}

void CameraWindow::CountdownTick() {
  if (!Loaded()) return;
  --WarmUpSeconds;
  if (ProgressBar1) {
    // A warm-up of 0 seconds reaches -1 on its first tick, and the limit keeps the position from
    // passing the end of the range.
    SendMessageW(ProgressBar1, PBM_SETPOS, std::min(progressMaximum_, progressMaximum_ - WarmUpSeconds), 0);
  }
  if (WarmUpSeconds > 0) return;
  FinishWarmUp();
}

void CameraWindow::FinishWarmUp() {
  const unsigned load = loads_;
  // Both timers must be off before the wait below: it serves messages, and another countdown tick
  // would enter this method again.
  CalmTimer.SetEnabled(false);
  ShutDownTimer.SetEnabled(false);
  Object().PutBool(kLinkEnabled, false);
  lblTemp[1].SetEnabled(false);
  forms::WaitMs(1000);
  if (!Still(load)) return;
  // The index counts from 0, so 1 is the second outlet.
  if (host_) host_->SwitchOutlet(1, false);
  const std::wstring program = settings::Settings().ProgramFolder + L"\\Trova\\Quellor.exe";
  // Checked before the start so that a missing program and a failed start give different status
  // lines.
  if (GetFileAttributesW(program.c_str()) == INVALID_FILE_ATTRIBUTES) {
    if (host_) host_->Status(L"Quellor.exe がありません: " + program);
  } else if (host_ && !host_->StartProgram(L"\"" + program + L"\"", SW_SHOWMINIMIZED)) {
    host_->Status(L"Quellor.exe を起動できません: " + program);
  }
  // Hidden but still loaded, so showing it later keeps its values and position.
  Hide();
}

}  // namespace kav::session
