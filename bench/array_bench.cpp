// Milliseconds of the array builtins on a million elements, each called as a script
// line calls it (array_bench.py does the same work in CPython): QSORT of Doubles in five
// orders and of texts in the locale and the natural order with a parallel array, SPLIT
// of a million lines, JOIN and SLICE of a million elements, and a loop that grows an
// array one element a time with RESIZE.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include "trova/builtins/register.h"
#include "trova/common/namemaps.h"
#include "trova/common/value_convert.h"
#include "trova/interp/core/script.h"
#include "trova/interp/eval/declarations.h"
#include "trova/interp/eval/evaluator.h"
#include "trova/interp/eval/variables.h"

namespace {

using trova::Value;
// Sets both the array length and the number of rounds in the RESIZE loop, so the figures printed
// for a million elements hold only at this value.
constexpr int kCount = 1000000;

struct Bench {
  std::unique_ptr<trova::TUScript> s = std::make_unique<trova::TUScript>();
  trova::THensuFmt scope;

  Bench() {
    trova::RegisterLibraryBuiltins(s->Builtins);
    scope.VarNames = std::make_unique<trova::TUHashedStrList>(true);
    // The number in brackets is the last index, not the length: A[999999] has the elements 0 to
    // 999999. VarNames has to exist before this declares into it.
    trova::ExecDim(*s, L"A[" + std::to_wstring(kCount - 1) + L"]", scope);
    trova::ExecDim(*s, L"B[" + std::to_wstring(kCount - 1) + L"]", scope);
  }
  std::vector<Value>& Elements(const wchar_t* name) {
    return scope.VarValues[size_t(scope.VarNames->IndexOf(name))];
  }
  // Times a single evaluation with no warm-up. Printing an error and copying the result to out
  // come after the clock has stopped, so a million-element result does not add its copy to the
  // figure.
  double Ms(const std::wstring& expr, Value* out = nullptr) {
    Value v;
    const auto start = std::chrono::steady_clock::now();
    trova::EvalExpr(*s, expr, scope, v);
    const auto end = std::chrono::steady_clock::now();
    if (!s->LastErrorMessage.empty()) std::printf("  error: %ls\n", s->LastErrorMessage.c_str());
    if (out) *out = v;
    return std::chrono::duration<double, std::milli>(end - start).count();
  }
  // Compares neighbours only, which is enough for a whole ordering. Equal neighbours pass, so the
  // all-equal case counts as sorted.
  bool Ascending(const wchar_t* name) {
    const auto& e = Elements(name);
    for (size_t i = 1; i < e.size(); ++i)
      if (trova::CompareValues(e[i - 1], e[i]) > 0) return false;
    return true;
  }
};

void Report(const char* label, double ms, bool ok = true) {
  std::printf("  %-44s %10.1f ms%s\n", label, ms, ok ? "" : "  WRONG RESULT");
}

}  // namespace

int main() {
  Bench b;
  // The fixed seed gives the same data on each run, so two builds sort the same input.
  std::mt19937_64 random(42);
  auto& a = b.Elements(L"A");
  const struct {
    const char* label;
    double (*value)(int, std::mt19937_64&);
  } orders[] = {
      {"QSORT 1e6 Doubles, random", [](int, std::mt19937_64& r) { return double(r() % 1000000007); }},
      {"QSORT 1e6 Doubles, sorted", [](int i, std::mt19937_64&) { return double(i); }},
      {"QSORT 1e6 Doubles, reversed", [](int i, std::mt19937_64&) { return double(kCount - i); }},
      {"QSORT 1e6 Doubles, all equal", [](int, std::mt19937_64&) { return 7.0; }},
      {"QSORT 1e6 Doubles, organ pipe", [](int i, std::mt19937_64&) { return double(std::min(i, kCount - i)); }},
  };
  for (const auto& order : orders) {
    // QSORT leaves A sorted, so each order is written afresh, outside the timing. Organ pipe
    // climbs from 0 to 500000 in the middle and falls back to 1 at the last element.
    for (int i = 0; i < kCount; ++i) a[size_t(i)] = Value(order.value(i, random));
    const double ms = b.Ms(L"QSORT(A)");
    Report(order.label, ms, b.Ascending(L"A"));
  }
  auto& parallel = b.Elements(L"B");
  for (int i = 0; i < kCount; ++i) {
    a[size_t(i)] = Value::Str(L"Item" + std::to_wstring(random() % 1000000) + L"x");
    parallel[size_t(i)] = Value(double(i));
  }
  // The first text sort reorders A in place. This copy of the unsorted texts is put back before
  // the second, so both orders start from the same input.
  std::vector<Value> texts(a.begin(), a.end());
  Report("QSORT 1e6 texts, locale order, with B", b.Ms(L"QSORT(A, QSRT_UNICODEA, B)"));
  std::copy(texts.begin(), texts.end(), a.begin());
  Report("QSORT 1e6 texts, natural order, with B", b.Ms(L"QSORT(A, QSRT_NATURALA, B)"));

  std::wstring lines;
  // The last line ends in CR LF too, yet the check below expects exactly 1000000 parts: the final
  // line break must not yield an extra empty one.
  for (int i = 0; i < kCount; ++i) lines += L"line " + std::to_wstring(i) + L"\r\n";
  trova::PutValue(*b.s, L"TEXT", Value::Str(lines), false, false, b.scope);
  Value parts;
  double ms = b.Ms(L"SPLIT(TEXT, \"<#CR>\")", &parts);
  Report("SPLIT of a 1e6-line text", ms, parts.isArray() && parts.array().items.size() == size_t(kCount));
  Value joined;
  ms = b.Ms(L"JOIN(A, \",\")", &joined);
  Report("JOIN of 1e6 elements", ms, joined.isUStr());
  Value slice;
  ms = b.Ms(L"SLICE(A, 0)", &slice);
  Report("SLICE of 1e6 elements", ms, slice.isArray() && slice.array().items.size() == size_t(kCount));

  // A last index of -1 declares G with no elements.
  trova::ExecDim(*b.s, L"G[-1]", b.scope);
  trova::PutValue(*b.s, L"I", Value(0.0), false, false, b.scope);
  const std::wstring grow = L"RESIZE(G, I)";
  Value v;
  trova::EvalExpr(*b.s, grow, b.scope, v);  // parsed once, as a script line is
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kCount; ++i) {
    trova::PutValue(*b.s, L"I", Value(double(i)), false, false, b.scope);
    trova::EvalExpr(*b.s, grow, b.scope, v);
  }
  const auto end = std::chrono::steady_clock::now();
  Report("RESIZE(G, I) for I = 0 .. 1e6 - 1", std::chrono::duration<double, std::milli>(end - start).count(),
         b.Elements(L"G").size() >= size_t(kCount));
  return 0;
}
