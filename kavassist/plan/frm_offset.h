// The dialog frmOffSet ("オフセット行の挿入"): how many copies of the selected targets, offset
// in declination by how many arc minutes; it remembers both choices in [OffSet].
#pragma once

#include <memory>
#include <vector>

#include "kavassist/forms/controls.h"
#include "kavassist/forms/form.h"

namespace kav::plan {

class frmKAVaps;

class frmOffSet : public forms::Form {
 public:
  explicit frmOffSet(frmKAVaps& main);
  ~frmOffSet() override;

  bool Load();  // creates the window, fills and restores the two choices (not shown)
  // The number each box stands for: its item nearest to what it shows.
  int Copies() const;      // 1 .. 6
  int ArcMinutes() const;  // 1 .. 9

  forms::Label Label1;
  forms::ComboBox cmbMaisuu, cmbOffSet;
  forms::Button btnOkCancel[2];

 private:
  void Ok();

  frmKAVaps& main_;
  std::vector<std::unique_ptr<forms::Control>> decorations_;
};

}  // namespace kav::plan
