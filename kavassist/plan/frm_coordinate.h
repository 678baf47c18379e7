// The coordinate dialog frmCoordinate ("座標指定・天体名指定"): a target typed as a name and
// coordinates, found in the catalogue by its designation, or taken from a " = " coordinate text
// another program puts on the clipboard; "リストに追加" hands it to the main window's intake.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kavassist/forms/controls.h"
#include "kavassist/forms/form.h"
#include "kavassist/forms/timer.h"

namespace kav::plan {

class frmKAVaps;

class frmCoordinate : public forms::Form {
 public:
  explicit frmCoordinate(frmKAVaps& main);
  ~frmCoordinate() override;

  // Creates the window and runs the load step (not shown); false when it cannot be made.
  bool Load();

  bool Racheck(const std::wstring& typed);
  bool Deccheck(const std::wstring& typed);
  bool SearchObject(const std::wstring& designation);
  void TakeClipboardText();
  void HandOver();  // "リストに追加"
  bool Found() const { return found_; }

  forms::TextBox txtCoord[3];
  forms::Label lblCoord[2], lblCatalog, lblClipBoard, lblMessage;
  forms::Button btnSearch, btnNGC[2];
  forms::Timer ClipTimer;

 protected:
  bool OnQueryUnload() override;
  void OnUnload() override;

 private:
  bool CreateControls();
  void WireHandlers();
  void TakePosition();  // Change of lblClipBoard
  void UpdateAddButton();

  frmKAVaps& main_;
  bool found_ = false;
  DWORD clipboardSeen_ = 0;
  std::vector<std::unique_ptr<forms::Label>> captions_;
  std::vector<std::unique_ptr<forms::Container>> frames_;
};

}  // namespace kav::plan
