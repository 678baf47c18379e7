// The extraction dialog frmDiagonal ("対角領域の星雲・星団の抽出"): the catalogue objects in a
// rectangle of sky that pass a catalogue, type and magnitude filter (catalogue mode), or a grid
// of overlapping camera fields over it (mosaic mode). It hands its results to the main
// window's target intake one by one. One instance for the program's life; the first access
// loads it hidden.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kavassist/forms/controls.h"
#include "kavassist/forms/form.h"
#include "kavassist/plan/rectangle_plan.h"

namespace kav::plan {

class frmKAVaps;

class frmDiagonal : public forms::Form {
 public:
  explicit frmDiagonal(frmKAVaps& main);
  ~frmDiagonal() override;

  // Creates the window hidden and runs the load step; false when it cannot be made.
  bool Load();

  // The dialog's procedures.
  void Extraction();
  void NGC2000ext();
  void addJoblist(const CatalogueRecord& record);
  void Mosaic();
  void Mosaicext();
  void AddToPlan();     // "リストに追加"
  void CancelDialog();  // "キャンセル"

  forms::Label lblCoordinate, lblCnt, lblGakaku, lblMessage;
  forms::Label lblXY[2];
  forms::ListBox NgcList, SortList;
  forms::CheckBox chkCatalog[4], chkType[6], chkMag, chkSelect[2];
  forms::TextBox txtMag[2], txtTip[5];
  forms::Button btnNGC[3];
  forms::Container fraCount, fraAdopt;

 protected:
  bool OnQueryUnload() override;
  void OnUnload() override;

 private:
  bool CreateControls();
  bool CreateCatalogueFrames(HWND parent);
  bool CreateMosaicFrames(HWND parent);
  bool MakeCaption(HWND parent, const wchar_t* text, forms::Place place);
  void WireHandlers();
  void RestoreSettings();
  void SaveSettings();
  void SelectMode(int index);
  CatalogueFilter Filter() const;
  MosaicInputs Inputs() const;
  void ShowResults(const std::vector<std::wstring>& texts);

  frmKAVaps& main_;
  FieldAngles angles_;
  std::vector<std::unique_ptr<forms::Container>> catalogueFrames_, mosaicFrames_;
  std::vector<std::unique_ptr<forms::Label>> captions_;
};

}  // namespace kav::plan
