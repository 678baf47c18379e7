// Test helper of the preparation tests: one load-and-prepare of a loading fixture.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "trova/interp/core/script.h"
#include "trova/interp/load/loading_test_support.h"
#include "trova/interp/load/reader.h"
#include "trova/interp/prepare/prepare.h"
#include "trova/interp/prepare/prepared_dump.h"

namespace trova::testing {

// Loads a fixture with the reader and prepares it.
struct Prepared {
  TReadTqvFile reader;
  std::vector<std::wstring> lines;
  TUScript script;
  bool changed = false;

  explicit Prepared(const std::wstring& fixture) {
    LoadingDirScope dir;
    changed = reader.creUscrptFil(lines, LoadingDir() + L"\\" + fixture);
    if (reader.LoadError.empty()) FReLoad(script, lines);
  }
  std::wstring Dump() const { return DumpPreparedProgram(script, LoadingDir()); }
};

}  // namespace trova::testing
