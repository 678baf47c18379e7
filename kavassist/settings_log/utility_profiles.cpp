// The camera-profile editor over the hidden list of profile blocks.
#include "kavassist/forms/message_box.h"
#include "kavassist/settings_log/frm_utility.h"
#include "kavassist/settings_log/settings_values.h"
#include "kavassist/settings_log/utility_texts.h"
#include "kavassist/settings_log/value_forms.h"

namespace kav::settings {

void frmUtility::SetBlockRow(int row, const std::wstring& text) {
  // Row r of the visible list owns rows kProfileRows * r onward in the hidden list, so both lists
  // must keep the same order.
  const int r = lstCameraSoft.ListIndex();
  if (r < 0) return;  // no profile selected: nothing to write into
  lstAllcamera.SetList(kProfileRows * r + row, text);
}

void frmUtility::ShowProfile() {
  const int r = lstCameraSoft.ListIndex();
  if (r < 0) return;
  const int base = kProfileRows * r;
  auto row = [&](int k) { return lstAllcamera.List(base + k); };
  txtCameraSoft.SetText(lstCameraSoft.List(r));
  // The box is ticked only while the shown profile is the default one, so it has to be set again
  // whenever another profile is shown.
  chkDefaultCamera.SetValue(r == Settings().CameraIndex ? 1 : 0);
  for (int i = 0; i < 4; ++i) txtFilter[i].SetText(row(kRowFilter + i));
  Text1[0].SetText(row(kRowCameraPath));
  chkLaunch[0].SetValue(IntegerOf(row(kRowLaunch0)) != 0);
  Text1[7].SetText(row(kRowMacro));
  Text1[5].SetText(row(kRowImagePath));
  Text1[12].SetText(row(kRowExtension));
  Text1[1].SetText(row(kRowLogPath));
  for (int i = 0; i < 3; ++i) txtTemp[i].SetText(row(kRowSetPoint + i));
  chkStartLimit.SetValue(IntegerOf(row(kRowStartLimit)) != 0);
  // The icons come last because DrawIcon takes the paths from the boxes filled above.
  DrawIcon(0);
  DrawIcon(4);
}

void frmUtility::AddProfile() {
  lstAllcamera.AddItem(L"[CCD]");
  lstAllcamera.AddItem(text::kNewCamera);
  // Two rows are already in place, so the blanks fill the block up to kProfileRows. A shorter
  // block would shift each block added after it.
  for (int i = 2; i < kProfileRows; ++i) lstAllcamera.AddItem(L"");
  lstCameraSoft.AddItem(text::kNewCamera);
  // The new profile is selected only once its whole block exists, so its rows can be read straight
  // away.
  lstCameraSoft.SetListIndex(lstCameraSoft.ListCount() - 1);
}

void frmUtility::DeleteProfile() {
  int r = lstCameraSoft.ListIndex();
  if (r < 0) return;
  // The name is kept now because the notice below needs it after the row is gone.
  const std::wstring name = lstCameraSoft.List(r);
  // The rows below move up after each removal, so the same index is removed each time.
  for (int i = 0; i < kProfileRows; ++i) lstAllcamera.RemoveItem(kProfileRows * r);
  lstCameraSoft.RemoveItem(r);
  // The default camera keeps naming the same profile; deleting it makes profile 0 the default.
  int16_t& current = Settings().CameraIndex;
  // With profile 2 as the default, deleting 0 makes it 1, deleting 2 makes it 0 with a notice, and
  // deleting 3 leaves it alone.
  if (r < current) {
    --current;
  } else if (r == current) {
    current = 0;
    Notice(L"既定のカメラ「" + name + L"」を削除しました。CCD-0 を既定のカメラにします。");
    ShowNotices();
  }
  const int count = lstCameraSoft.ListCount();
  if (count == 0) return;
  // Deleting the last of three profiles gives r = 2 and count = 2, so row 1 is selected; otherwise
  // the next profile moves into row r.
  if (r >= count) r = count - 1;
  lstCameraSoft.SetListIndex(r);
}

void frmUtility::AskAndAddProfile() {
  SetTopmost(false);
  const int answer = forms::ShowMessage(Handle(), text::kAddQuestion, text::kAddTitle,
                                        MB_OKCANCEL | MB_ICONQUESTION | MB_SETFOREGROUND);
  // Messages are still handled while the question is open, so the dialog may be unloaded before
  // the answer comes; it is checked before each further use.
  if (Loaded()) SetTopmost(true);
  if (answer == IDOK && Loaded()) AddProfile();
}

void frmUtility::AskAndDeleteProfile() {
  const int r = lstCameraSoft.ListIndex();
  // Without a selection there is no name to ask about, so no question is shown.
  if (r < 0) return;
  SetTopmost(false);
  const int answer =
      forms::ShowMessage(Handle(), lstCameraSoft.List(r) + text::kDeleteQuestion, text::kDeleteTitle,
                         MB_OKCANCEL | MB_ICONQUESTION | MB_SETFOREGROUND);
  if (Loaded()) SetTopmost(true);
  if (answer == IDOK && Loaded()) DeleteProfile();
}

}  // namespace kav::settings
