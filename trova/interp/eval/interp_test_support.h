// Shared fixture of the interpreter's unit tests: one interpreter object and a call
// scope, and small helpers to evaluate and to read the reported error.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "trova/common/namemaps.h"
#include "trova/common/value_convert.h"
#include "trova/interp/core/script.h"
#include "trova/interp/eval/evaluator.h"

namespace trova::testing {

class InterpTest : public ::testing::Test {
 protected:
  InterpTest() : s(std::make_unique<TUScript>()) {
    scope.VarNames = std::make_unique<TUHashedStrList>(true);
  }

  // Clears the error state so that the next report is recorded.
  void ResetErrors() {
    s->AbortFlag = 0;
    s->LastErrorMessage.clear();
    s->ErrorCount = 0;
    scope.TryErrMsg.clear();
  }

  struct Outcome {
    Value value;
    bool failed = false;
    std::wstring error;  // the reported message, empty when none
  };

  Outcome Eval(const std::wstring& text, bool shortCircuit = false) {
    ResetErrors();
    Outcome o;
    EvalExpr(*s, text, scope, o.value, shortCircuit, o.failed);
    o.error = s->LastErrorMessage;
    return o;
  }

  // Runs a statement-like action and returns the error it reported.
  template <class F>
  std::wstring ErrorOf(F&& action) {
    ResetErrors();
    action();
    return s->LastErrorMessage;
  }

  std::unique_ptr<TUScript> s;
  THensuFmt scope;
};

inline std::wstring TextOf(const Value& v) { return ToText(v); }

}  // namespace trova::testing
