// Where a centred script dialog goes with one or two monitors and an HTML form window.
#include "trova/builtins/dialog_frame.h"

#include <gtest/gtest.h>

namespace trova {
namespace {

TEST(DialogPlacementTest, CentredOnMainOrFormMonitor) {
  const RECT left{0, 0, 1024, 768}, right{1024, 0, 2944, 1080};
  const struct {
    int monitors;
    bool formVisible, dlgNoForm;
    POINT at;
  } rows[] = {
      {1, false, false, {412, 334}},  // the main window's monitor
      {2, true, false, {1884, 490}},  // a visible form on the second monitor
      {2, true, true, {412, 334}},    // DLGNOFORM keeps the main window's monitor
      {2, false, false, {412, 334}},  // no form shown
      {1, true, false, {412, 334}},   // one monitor only
  };
  for (const auto& r : rows) {
    TCentringInput in;
    in.box = SIZE{200, 100};
    in.mainMonitor = left;
    in.monitorCount = r.monitors;
    in.formVisible = r.formVisible;
    in.formMonitor = right;
    in.dlgNoForm = r.dlgNoForm;
    const POINT p = CentredDialogPosition(in);
    EXPECT_EQ(r.at.x, p.x) << r.monitors << r.formVisible << r.dlgNoForm;
    EXPECT_EQ(r.at.y, p.y) << r.monitors << r.formVisible << r.dlgNoForm;
  }
}

}  // namespace
}  // namespace trova
