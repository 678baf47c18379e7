#include "trova/interp/core/services.h"

#include <gtest/gtest.h>

namespace trova {
namespace {

TEST(DllTypeCode, Codes) {
  const struct {
    const wchar_t* text;
    int code;
  } cases[] = {
      {L"int", 1},        {L"BOOL", 1},        {L"long", 1},         {L"float", 2},       {L"double", 3},
      {L"string", 4},     {L"pchar", 5},       {L"PBYTE", 5},        {L"word", 6},        {L"dword", 7},
      {L"uint", 7},       {L"hwnd", 7},        {L"HMENU", 7},        {L"byte", 8},        {L"boolean", 8},
      {L"char", 9},       {L"wchar", 10},      {L"longlong", 11},    {L"extended", 12},   {L"wstring", 13},
      {L"pwchar", 14},    {L"void", 16},       {L"variant", 17},     {L"safearray", 18},  {L"{", 20},
      {L"}", 21},         {L"dword[]", 7},     {L"var int", 257},    {L"VAR DWORD[]", 263}, {L"var  string", 260},
      {L" int ", 1},      {L"var", 0},         {L"var char", 0},     {L"var wchar", 0},   {L"var void", 0},
      {L"integer", 0},    {L"", 0},            {L"int[][]", 1},      {L"variable", 0},
      // A word after the type names the parameter; after VAR the whole rest is the type.
      {L"int x", 1},      {L"DWORD count", 7}, {L"VAR INT X", 0},    {L"var  int", 257},
      // Braces keep their codes whatever stands before them.
      {L"var {", 20},     {L"VAR }", 21},      {L"{", 20},           {L"var x", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(DllTypeCode(c.text), c.code) << c.text;
}

}  // namespace
}  // namespace trova
