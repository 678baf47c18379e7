// Lookups of global names, module members and procedures as seen from a scope.
#pragma once

#include <cstdint>
#include <string>

namespace trova {

class TUScript;
struct THensuFmt;

enum TGlobalKind : int32_t {
  kGlobalVariable = 0,
  kGlobalConst = 1,
  kGlobalDllFunc = 2,
  kGlobalTextBlock = 3,
  kGlobalHashTable = 4,
};

// Index of the name in the global table of that kind (the module-qualified name tried
// first), -1 when absent.
int32_t FindGlobalIndex(TUScript& s, const std::wstring& name, const THensuFmt& scope,
                        int32_t kind);

// True when the dotted name refers to a MODULE or CLASS member.
bool IsModuleMember(TUScript& s, const std::wstring& name, const THensuFmt& scope);

// Procedure kinds.
constexpr int32_t kProcFunction = 1;
constexpr int32_t kProcProcedure = 2;

// Header line of the procedure (kind bits in mask), -1 when none. module: in, the
// caller's module; out, the module of the procedure found (empty when only the name
// as given was found).
int32_t FindProcedure(TUScript& s, const std::wstring& name, int32_t kindMask,
                      int32_t& kind, const THensuFmt& scope, std::wstring& module,
                      bool plain);

// Reads ProcEntries once into ProcTable (preparation, after the procedure table is final).
void BuildProcedureTable(TUScript& s);

}  // namespace trova
