#include "kavassist/plan/plan_dialogs.h"

#include "kavassist/plan/frm_kavaps.h"

namespace kav::plan {

PlanDialogs::PlanDialogs(frmKAVaps& main) : main_(main) {}

PlanDialogs::~PlanDialogs() = default;

frmDiagonal& PlanDialogs::Diagonal() {
  // A dialog closed by its close box is gone with its results: the next use loads a new one.
  if (!diagonal_ || !diagonal_->Loaded()) {
    diagonal_ = std::make_unique<frmDiagonal>(main_);
    diagonal_->Load();
  }
  return *diagonal_;
}

frmCoordinate& PlanDialogs::Coordinate() {
  if (!coordinate_ || !coordinate_->Loaded()) {
    coordinate_ = std::make_unique<frmCoordinate>(main_);
    coordinate_->Load();
  }
  return *coordinate_;
}

void PlanDialogs::ResetRectangle() {
  frmDiagonal& d = Diagonal();
  d.lblCoordinate.SetCaption(L"");
  d.lblCnt.SetCaption(L"");
  // The next corners always make a new rectangle, also when one of them is the same again.
  d.lblXY[0].SetCaption(L"");
  d.lblXY[1].SetCaption(L"");
}

void PlanDialogs::HandRectangle(const std::wstring& first, const std::wstring& second) {
  frmDiagonal& d = Diagonal();
  d.lblXY[0].SetCaption(first);
  d.lblXY[1].SetCaption(second);
  d.Show();
}

void PlanDialogs::ShowExtractionAgain() { Diagonal().Show(); }

void PlanDialogs::ShowCoordinateDialog() { Coordinate().Show(); }

void PlanDialogs::RaSort() { main_.RaSort(); }

}  // namespace kav::plan
