// What a path box makes of a dropped file.
#pragma once

#include <string>

namespace kav::settings {

// The path of a dropped file; for a shortcut, the path of its target (any failure on that way
// leaves the dropped path itself).
std::wstring FileDrag(const std::wstring& dropped);

// The text a path box takes for a dropped path: the folder boxes (1, 5) take the folder that
// holds a path with a "." anywhere in it; every other box, and every picture box, the path.
std::wstring DroppedPathFor(int box, const std::wstring& path, bool onTextBox);

}  // namespace kav::settings
