// textres: writes a TEXT resource of an executable from a UTF-8 file, the way the
// builder writes it; for tests that need a resource the builder would never write.
//   textres.exe program.exe NAME text-file
#include <windows.h>

#include <cstdio>
#include <string>

#include "trova/common/strconv.h"
#include "trova/common/textfile.h"
#include "trova/tqv2exe/builder.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) {
    std::fputs("usage: textres program.exe NAME text-file\n", stderr);
    return 2;
  }
  trova::TextLines lines;
  int32_t encoding = 0;
  if (trova::LoadTextFile(argv[3], lines, encoding)) {
    std::fputs("textres: cannot read the text file\n", stderr);
    return 1;
  }
  std::wstring error;
  if (!trova::tqv2exe::WriteTextResources(
          argv[1], {{argv[2], trova::tqv2exe::TextResourceBytes(trova::JoinLines(lines))}}, error)) {
    std::fprintf(stderr, "textres: %s\n", trova::WideToUtf8(error).c_str());
    return 1;
  }
  return 0;
}
