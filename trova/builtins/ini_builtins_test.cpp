// Which file the INI builtins use for the script's file argument.
#include "trova/builtins/ini_builtins.h"

#include <gtest/gtest.h>

#include <memory>

#include "trova/common/paths.h"
#include "trova/interp/core/script.h"

namespace trova {
namespace {

TEST(IniBuiltins, FileRule) {
  auto s = std::make_unique<TUScript>();
  s->OwnWindowTitles[1] = L"night.tqv";
  const struct {
    const wchar_t* file;
    const wchar_t* used;
  } rows[] = {
      {L"", L"night.INI"},         {L"conf", L"conf.INI"},          {L"conf.ini", L"conf.ini"},
      {L"my.dir\\conf", L"my.dir\\conf"},  // a "." anywhere: taken as it stands
  };
  for (const auto& r : rows) EXPECT_EQ(ScriptIniFile(*s, r.file), r.used) << r.file;
  s->OwnWindowTitles[1] = L"plain";
  EXPECT_EQ(ScriptIniFile(*s, L""), L"plain.INI");
  const bool saved = ExeMode;
  ExeMode = true;
  EXPECT_EQ(ScriptIniFile(*s, L""), L"") << "the program's own settings file";
  EXPECT_EQ(ScriptIniFile(*s, L"conf"), L"conf.INI");
  ExeMode = saved;
}

}  // namespace
}  // namespace trova
