// Stand-in for the script file reader until it is merged.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>
namespace trova {
class TReadTqvFile {
 public:
  bool creUscrptFil(std::vector<std::wstring>& lines, const std::wstring& fileName);
  std::wstring EvalConstExpr(const std::wstring& text, bool& failed) const;
  std::wstring LoadError;
  std::unordered_map<std::wstring, uint64_t> FileTimes;
};
}  // namespace trova
