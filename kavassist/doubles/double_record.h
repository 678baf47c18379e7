// The record files the stand-in programs write for tests: UTF-8 lines appended beside the program.
#pragma once

#include <string>

namespace kav::doubles {

// The path of a file in the running program's folder.
std::wstring BesideProgram(const std::wstring& name);
// Appends the line and "\n" in UTF-8 (the file is created when missing; nothing when it cannot be opened).
void AppendUtf8Line(const std::wstring& path, const std::wstring& line);

}  // namespace kav::doubles
