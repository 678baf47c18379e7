// The main window's own plan dialogs: the extraction dialog, the coordinate dialog and the sort
// by right ascension. Each dialog is made on first use and again after it has been closed.
#pragma once

#include <memory>
#include <string>

#include "kavassist/plan/frm_coordinate.h"
#include "kavassist/plan/frm_diagonal.h"
#include "kavassist/plan/shell_ports.h"

namespace kav::plan {

class frmKAVaps;

class PlanDialogs : public PlanDialogsPort {
 public:
  explicit PlanDialogs(frmKAVaps& main);
  ~PlanDialogs() override;

  void ResetRectangle() override;
  void HandRectangle(const std::wstring& first, const std::wstring& second) override;
  void ShowExtractionAgain() override;
  void ShowCoordinateDialog() override;
  void RaSort() override;

  // The dialogs, loaded (hidden) when they are not.
  frmDiagonal& Diagonal();
  frmCoordinate& Coordinate();

 private:
  frmKAVaps& main_;
  std::unique_ptr<frmDiagonal> diagonal_;
  std::unique_ptr<frmCoordinate> coordinate_;
};

}  // namespace kav::plan
