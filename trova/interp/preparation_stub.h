// Stand-in declaration of the preparation pass until it is merged.
#pragma once
#include <string>
#include <vector>
namespace trova {
class TUScript;
void FReLoad(TUScript& s, const std::vector<std::wstring>& lines);
}  // namespace trova
