// Fixture of the shell's window tests: the three windows as the program entry makes
// them (not shown), message boxes recorded instead of shown, and a scratch folder for
// scripts. The settings file of the machine and the current directory stay untouched.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "trova/common/app_messages.h"
#include "trova/common/paths.h"
#include "trova/interp/base/test_support.h"
#include "trova/interp/core/script.h"
#include "trova/interp/host/print_window.h"
#include "trova/interp/load/reader.h"
#include "trova/shell/interpreter_wiring.h"
#include "trova/shell/main_window.h"
#include "trova/shell/stop_window.h"

namespace trova::testing {

// Texts of the message boxes shown since the fixture started.
inline std::vector<std::wstring>& RecordedBoxes() {
  static std::vector<std::wstring> boxes;
  return boxes;
}

inline int RecordBox(HWND, std::wstring_view text, UINT, std::wstring_view) {
  RecordedBoxes().emplace_back(text);
  return IDOK;
}

class ShellWindowsTest : public ::testing::Test {
 protected:
  ShellWindowsTest()
      : instance_(GetModuleHandleW(nullptr)),
        main_(instance_),
        stop_(instance_, main_, script_),
        print_(script_, instance_, main_.Handle(), false) {
    NoIniWrite = true;
    boxes_.clear();
    SetMsgBoxHook(&RecordBox);
    WireInterpreter(script_, main_);
    script_.PrintWindow = &print_;
    main_.ScriptReader = std::make_unique<TReadTqvFile>();
    main_.Attach(stop_, script_);
  }
  ~ShellWindowsTest() override {
    SetMsgBoxHook(nullptr);
    NoIniWrite = false;
  }

  // Writes a script into the scratch folder; returns its path.
  std::wstring WriteScript(std::wstring_view name, std::string_view text) { return folder_.Write(name, text); }

  HINSTANCE instance_;
  TUMain_trova main_;
  TUScript script_;
  TFTeisi stop_;
  TPrintWindow print_;
  std::vector<std::wstring>& boxes_ = RecordedBoxes();
  ScratchFolder folder_;
  CurrentDirScope keepDir_;  // loading a script makes its folder the current one
};

}  // namespace trova::testing
