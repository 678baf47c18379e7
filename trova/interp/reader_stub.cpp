/*
 * Loads the lines as they stand, reports every load as changed, and fails every constant
 * expression, handing its text back.
 */
#include "trova/interp/reader_stub.h"
#include "trova/interp/common_bridge.h"
namespace trova {
bool TReadTqvFile::creUscrptFil(std::vector<std::wstring>& lines, const std::wstring& fileName) {
  LoadError.clear();
  if (FileExists(fileName)) LoadLines(fileName, lines);
  return true;
}
std::wstring TReadTqvFile::EvalConstExpr(const std::wstring& text, bool& failed) const {
  failed = true;
  return text;
}
}  // namespace trova
