// Where a builtin called on a script thread runs, and which GUI work it hands over: part
// of each builtin's row in the catalogue, read by the hand-over to the GUI thread.
#pragma once

#include <cstdint>

namespace trova {

// Which GUI work a builtin hands over; it decides where the work runs while the GUI
// thread is held in a COM or page call.
enum class TGuiWork : uint8_t {
  MsgBox,
  SlctBox,
  Input,
  Balloon,
  Sound,
  Print,
  CreateForm,
  GetFormData,
  SetFormData,
  PopupMenu,
  DropFile,
  InputLock,
  SpeechReco,  // the speech recognizer, which belongs to the GUI thread's apartment
};

// Where the dispatcher runs a builtin called on a script thread.
enum class TThreadRouteKind : uint8_t {
  Here,        // on the script thread, as on the GUI thread
  GuiWork,     // through SyncMsgBox, SyncSound, SyncInputLock or SyncGuiCall with `work`
  PageAccess,  // on the script thread with its own page-access object (ThreadPageAccess)
  Refused,     // not on a script thread: ThreadRefusalMessage, catchable
};

struct TThreadRoute {
  TThreadRouteKind kind = TThreadRouteKind::Here;
  TGuiWork work = TGuiWork::MsgBox;
};

}  // namespace trova
