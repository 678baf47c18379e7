/*
 * Runs ResolveQualifiedName over a table of names, scope modules and WITH targets, comparing both
 * the head it returns and the rest it leaves in the text.
 */
#include "trova/interp/eval/qualified_names.h"

#include <gtest/gtest.h>
#include <oaidl.h>

#include "trova/common/namemaps.h"
#include "trova/interp/base/test_support.h"
#include "trova/interp/core/script.h"

namespace trova {
namespace {

TEST(QualifiedNames, HeadAndRest) {
  TUScript s;
  // M is the one module added here, so OBJ takes the path of a plain head while M.X.Y is cut
  // twice.
  s.ModuleNames->Add(L"M");
  testing::TNullDispatch object;
  // The value refers to a stack object, which is declared first so that it outlives the value and
  // the scopes made from it.
  const Value withObject = Value::Object(&object);
  struct Row {
    const wchar_t* text;
    const wchar_t* module;  // the scope's module
    int with;               // 0 none, 1 the module M, 2 an object
    const wchar_t* head;
    const wchar_t* rest;
  } rows[] = {
      {L"OBJ.A.B", L"", 0, L"OBJ", L"A.B"},
      {L"OBJ", L"", 0, L"OBJ", L""},
      {L" OBJ . A ", L"", 0, L"OBJ", L"A"},
      {L"OBJ.ITEM(\"a.b\").X", L"", 0, L"OBJ", L"ITEM(\"a.b\").X"},
      {L"A[B.C].D", L"", 0, L"A[B.C]", L"D"},
      {L"M.X.Y", L"", 0, L"M.X", L"Y"},
      {L"M.X", L"", 0, L"M.X", L""},
      {L"THIS.X.Y", L"M", 0, L"M.X", L"Y"},
      {L"THIS.X", L"", 0, L"THIS", L"X"},  // outside a module THIS is a plain name
      {L"GLOBAL.G.Y", L"M", 0, L"GLOBAL.G", L"Y"},
      {L".X.Y", L"", 1, L"M.X", L"Y"},
      {L".X.Y", L"", 2, L".", L"X.Y"},
  };
  for (const Row& row : rows) {
    THensuFmt scope;
    scope.ModuleName = row.module;
    // A module as WITH target is held as its name in text, not as an object.
    if (row.with == 1) scope.WithTarget = Value::Str(L"M");
    if (row.with == 2) scope.WithTarget = withObject;
    // The call shortens its text argument, so it gets a copy and row.text remains for the failure
    // message.
    std::wstring text = row.text;
    std::wstring head;
    ResolveQualifiedName(s, text, scope, head);
    EXPECT_EQ(head, row.head) << row.text;
    EXPECT_EQ(text, row.rest) << row.text;
  }
}

}  // namespace
}  // namespace trova
