// The dialog frmReName ("天体名の編集"): a new name for the current target.
#pragma once

#include "kavassist/forms/controls.h"
#include "kavassist/forms/form.h"

namespace kav::plan {

class frmKAVaps;

class frmReName : public forms::Form {
 public:
  explicit frmReName(frmKAVaps& main);
  ~frmReName() override;

  bool Load();  // creates the window (not shown)

  forms::TextBox txtObjectName;
  forms::Button btnOK[2];

 protected:
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  frmKAVaps& main_;
};

}  // namespace kav::plan
