/*
 * Shows one text box with OK and Cancel in a window owned by the main window. OK passes the text
 * to RenameCurrent and unloads; Cancel only unloads.
 */
#include "kavassist/plan/frm_rename.h"

#include "kavassist/plan/frm_kavaps.h"

namespace kav::plan {

frmReName::frmReName(frmKAVaps& main) : main_(main) {}

frmReName::~frmReName() { Unload(); }

bool frmReName::Load() {
  if (!CreateForm(L"frmReName", L"天体名の編集", WS_POPUP | WS_CAPTION | WS_SYSMENU,
                  WS_EX_DLGMODALFRAME | WS_EX_TOPMOST | WS_EX_CONTROLPARENT, 4200, 1500, nullptr, main_.Handle())) {
    return false;
  }
  HWND form = Form::Handle();
  bool ok = txtObjectName.Create(form, {120, 120, 3780, 300}, 0);
  ok = btnOK[0].Create(form, L"OK", {1080, 540, 1320, 360}, 0, true) && ok;
  ok = btnOK[1].Create(form, L"Cancel", {2520, 540, 1320, 360}, 0) && ok;
  if (!ok) {
    Unload();
    return false;
  }
  SetTopmost(true);
  btnOK[0].onClick = [this] {
    // The text has to be read while the box still exists, so this comes before Unload.
    main_.RenameCurrent(txtObjectName.Text());
    Unload();
  };
  btnOK[1].onClick = [this] { Unload(); };
  return true;
}

bool frmReName::OnMessage(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
  // The low word holds the activation state, the high word the minimized flag. Each activation, by
  // mouse or otherwise, puts the focus in the name box; deactivation is left to the default
  // handling.
  if (message != WM_ACTIVATE || LOWORD(wParam) == WA_INACTIVE) return false;
  SetFocus(txtObjectName.Handle());
  *result = 0;
  return true;
}

}  // namespace kav::plan
