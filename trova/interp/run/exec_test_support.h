// Runs whole scripts in-process for the executor tests: a script text is written to a
// temporary file, loaded by the reader, prepared and played with UScrCall. The builtin
// SLEEP stands for the stop button (each call raises StopCount as a press would).
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "trova/common/strconv.h"
#include "trova/interp/core/builtin_catalogue.h"
#include "trova/interp/core/script.h"
#include "trova/interp/core/shell_services.h"
#include "trova/interp/load/reader.h"
#include "trova/interp/prepare/prepare.h"
#include "trova/interp/run/run.h"

namespace trova::testing {

class TTestShell : public TShellServices {
 public:
  int32_t GetExitCode() override { return exitCode; }
  void SetExitCode(int32_t code) override { exitCode = code; }
  bool FromBrowserRecorder() override { return browserRecorder; }
  bool NoLogFile() override { return true; }

  int32_t exitCode = 0;
  bool browserRecorder = false;
};

inline void PressStopBuiltin(TUScript& s, int32_t id, const std::wstring&, Value& result, THensuFmt&) {
  result = Value::Int32(0);
  if (std::wstring(BuiltinName(id)) == L"SLEEP") s.StopCount = s.StopCount + 1;
}

// The quick ways turned off, for the second play of PlayBothWays: every call of a
// function the usual way, every loop by the executor.
inline void EveryCallTheUsualWay(TInterpHooks& hooks) {
  hooks.KeptUserCall = nullptr;
  hooks.NumberCall = nullptr;
}
inline void EveryLoopByTheExecutor(TInterpHooks& hooks) { hooks.QuickLoop = nullptr; }

class ScriptRunTest : public ::testing::Test {
 protected:
  ScriptRunTest() : s(std::make_unique<TUScript>()) {
    s->Shell = &shell;
    s->Services.CallBuiltin = &PressStopBuiltin;
  }
  ~ScriptRunTest() override {
    if (!path_.empty()) DeleteFileW(path_.c_str());
  }

  // Loads and prepares the script; false when loading or preparing failed.
  bool Prepare(const std::string& script) {
    if (path_.empty()) {
      wchar_t dir[MAX_PATH], file[MAX_PATH];
      GetTempPathW(MAX_PATH, dir);
      GetTempFileNameW(dir, L"tqv", 0, file);
      path_ = std::wstring(file) + L".tqv";
      DeleteFileW(file);
    }
    std::ofstream(path_.c_str(), std::ios::binary) << script;
    TReadTqvFile reader;
    std::vector<std::wstring> lines;
    reader.creUscrptFil(lines, path_);
    if (!reader.LoadError.empty()) return false;
    FReLoad(*s, lines);
    return s->AbortFlag == 0;
  }

  // Prepares and plays the script; the lines it printed.
  std::vector<std::wstring> Run(const std::string& script, const std::vector<std::wstring>& params = {}) {
    if (!Prepare(script)) {
      ADD_FAILURE() << "preparation failed: " << WideToUtf8(s->LastErrorMessage);
      return {};
    }
    return Play(params);
  }

  std::vector<std::wstring> Play(const std::vector<std::wstring>& params = {}) {
    s->PrintShadow.clear();
    s->LastErrorMessage.clear();
    UScrCall(*s, L"__MAIN__", params);
    return std::vector<std::wstring>(s->PrintShadow.begin(), s->PrintShadow.end());
  }

  // What a script played both ways (PlayBothWays) planned and ran quickly.
  struct TQuickCounts {
    bool Agreed = false;
    int32_t Functions = 0;
    int32_t FunctionPlans = 0;
    int32_t Loops = 0;
    int32_t LoopPlans = 0;
    uint64_t LeanRuns = 0;
    uint64_t QuickLoops = 0;
    uint64_t HandedOver = 0;
  };

  // Plays the script as it runs, then again with the hooks `usual` turns off: the prints
  // and the last error must be the same. Leaves a new script behind.
  TQuickCounts PlayBothWays(const std::string& script, void (*usual)(TInterpHooks& hooks)) {
    TQuickCounts counts;
    if (!Prepare(script)) {
      ADD_FAILURE() << "preparation failed: " << WideToUtf8(s->LastErrorMessage);
      return counts;
    }
    for (size_t q = 0; q < s->PreparedInfo.size() && q < s->PreparedLines.size(); ++q) {
      const PreparedLineInfo& line = s->PreparedInfo[q];
      if (line.Header && s->PreparedLines[q].starts_with(L"FUNCTION ")) {
        ++counts.Functions;
        if (line.Header->Lean) ++counts.FunctionPlans;
      }
      if (line.Kind == kKindForTo || line.Kind == kKindWhile || line.Kind == kKindRepeat) {
        ++counts.Loops;
        if (line.Quick) ++counts.LoopPlans;
      }
    }
    const std::vector<std::wstring> quick = Play();
    const std::wstring quickError = s->LastErrorMessage;
    const TMainTrd& record = s->ThreadRecords[0];
    counts.LeanRuns = record.LeanRuns;
    counts.QuickLoops = record.QuickLoops;
    counts.HandedOver = record.QuickLoopsHandedOver;
    if (Prepare(script)) {
      usual(s->Hooks);
      const std::vector<std::wstring> lines = Play();
      EXPECT_EQ(quick, lines);
      EXPECT_EQ(WideToUtf8(quickError), WideToUtf8(s->LastErrorMessage));
      counts.Agreed = quick == lines && quickError == s->LastErrorMessage;
    }
    s = std::make_unique<TUScript>();
    s->Shell = &shell;
    s->Services.CallBuiltin = &PressStopBuiltin;
    return counts;
  }

  // PlayBothWays for count scripts of the maker (its Script()), up to the first that does
  // not agree; the sums of their counts.
  template <class Maker>
  TQuickCounts PlayManyBothWays(Maker& maker, int count, void (*usual)(TInterpHooks& hooks)) {
    TQuickCounts all;
    for (int i = 0; i < count; ++i) {
      const std::string script = maker.Script();
      SCOPED_TRACE(script);
      const TQuickCounts one = PlayBothWays(script, usual);
      if (!one.Agreed) return all;
      all.Functions += one.Functions;
      all.FunctionPlans += one.FunctionPlans;
      all.Loops += one.Loops;
      all.LoopPlans += one.LoopPlans;
      all.LeanRuns += one.LeanRuns;
      all.QuickLoops += one.QuickLoops;
      all.HandedOver += one.HandedOver;
    }
    all.Agreed = true;
    return all;
  }

  // The global line number of the first prepared line with this text.
  int32_t LineOf(const std::wstring& text) const {
    for (size_t i = 0; i < s->PreparedLines.size(); ++i)
      if (s->PreparedLines[i] == text) return static_cast<int32_t>(i);
    return -1;
  }

  std::unique_ptr<TUScript> s;
  TTestShell shell;

 private:
  std::wstring path_;
};

using Lines = std::vector<std::wstring>;

}  // namespace trova::testing
