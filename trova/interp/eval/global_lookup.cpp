/*
 * Resolves the names of global items and procedures to indexes or header values, taking account of
 * the module the code runs in and of the current WITH target. A name is first completed to its
 * "module.name" spelling and looked up that way, and the name as written is the fallback.
 * Procedure lookups go through a table parsed in advance from the entry texts, or parse the entry
 * on the spot when that table does not match in size.
 */
#include "trova/interp/eval/global_lookup.h"

#include "trova/common/namemaps.h"
#include "trova/interp/base/text_scan.h"
#include "trova/interp/core/script.h"

namespace trova {
namespace {

// The module name the WITH target stands for, or null when it is no text.
const std::wstring* WithModuleText(const THensuFmt& scope) {
  // The pointer refers to the text inside the scope, so it is good only while the WITH target
  // stays unchanged.
  return scope.WithTarget.isWideText() ? &scope.WithTarget.wideString() : nullptr;
}

int32_t LookupIn(const TUHashedStrList* list, const std::wstring& key) {
  return list ? list->IndexOf(key) : -1;
}

const TUHashedStrList* TableOf(const TUScript& s, int32_t kind) {
  switch (kind) {
    case kGlobalVariable: return s.GlobalScope.VarNames.get();
    case kGlobalConst: return s.ConstNames.get();
    case kGlobalDllFunc: return s.DllFuncNames.get();
    case kGlobalTextBlock: return s.TextBlockNames.get();
    case kGlobalHashTable: return s.GlobalScope.HashNames.get();
    default: return nullptr;
  }
}

// Splits "kind,header": "2,15" gives 2 and 15. A missing comma, a non-number or an overflow
// returns false, and kind may already have been written by then.
bool ParseProcEntry(const std::wstring& entry, int32_t& kind, int32_t& header) {
  const size_t comma = entry.find(L',');
  if (comma == std::wstring::npos) return false;
  try {
    kind = std::stoi(entry.substr(0, comma));
    header = std::stoi(entry.substr(comma + 1));
  } catch (...) {
    return false;
  }
  return true;
}

}  // namespace

// Inside module M the name X is tried as M.X and then as X, so a module's own item hides the
// global one. Returns -1 when neither exists or the kind is unknown.
int32_t FindGlobalIndex(TUScript& s, const std::wstring& name, const THensuFmt& scope,
                        int32_t kind) {
  const TUHashedStrList* table = TableOf(s, kind);
  if (!table) return -1;
  const bool hasDot = name.find(L'.') != std::wstring::npos;
  if (!scope.ModuleName.empty() || hasDot) {
    // Kept between calls so that its memory is reused; the contents are replaced each time before
    // use.
    thread_local std::wstring qualified;
    if (!name.empty() && name[0] == L'.') {
      const std::wstring* target = WithModuleText(scope);
      if (!target) return -1;
      // The name already begins with its dot: target M and .COUNT give M.COUNT.
      qualified.assign(*target).append(name);
    } else if (hasDot) {
      if (name.starts_with(L"THIS.") && name.size() > 5) {
        // Position 5 skips "THIS.", so THIS.X in module M becomes M.X.
        qualified.assign(scope.ModuleName).append(1, L'.').append(name, 5);
      } else {
        qualified.assign(name);
      }
    } else {
      qualified.assign(scope.ModuleName).append(1, L'.').append(name);
    }
    const int32_t hit = LookupIn(table, qualified);
    if (hit >= 0) return hit;
  }
  return LookupIn(table, name);
}

bool IsModuleMember(TUScript& s, const std::wstring& name, const THensuFmt& scope) {
  if (CountTopLevelChar(L'.', name, true, true) >= 2) return false;
  if (!name.empty() && name[0] == L'.') {
    const std::wstring* target = WithModuleText(scope);
    return target && LookupIn(s.ModuleNames.get(), *target) >= 0;
  }
  // Inside a module these two prefixes are accepted without looking at the module list.
  if (!scope.ModuleName.empty() && (name.starts_with(L"THIS.") || name.starts_with(L"GLOBAL.")))
    return true;
  const size_t dot = name.find(L'.');
  // A name without a dot counts only when it is itself the name of a module.
  if (dot == std::wstring::npos) return LookupIn(s.ModuleNames.get(), name) >= 0;
  thread_local std::wstring head;
  head.assign(name, 0, dot);
  return LookupIn(s.ModuleNames.get(), head) >= 0;
}

namespace {

// Looks one spelling up in ProcNames. found: the name is a procedure at all.
int32_t LookupProcedure(TUScript& s, std::wstring_view key, int32_t mask, int32_t& kind,
                        bool& found) {
  found = false;
  const int32_t index = s.ProcNames ? s.ProcNames->IndexOf(key) : -1;
  // ProcNames and ProcEntries run in parallel, and an index beyond the entries is treated as not
  // found.
  if (index < 0 || index >= static_cast<int32_t>(s.ProcEntries.size())) return -1;
  int32_t header = -1;
  // Only the sizes are compared, so entries changed in place need BuildProcedureTable to run again
  // before this lookup.
  if (s.ProcTable.size() == s.ProcEntries.size()) {
    kind = s.ProcTable[size_t(index)].Kind;
    header = s.ProcTable[size_t(index)].Header;
  } else if (!ParseProcEntry(s.ProcEntries[index], kind, header)) {
    return -1;
  }
  found = true;
  // A procedure of an unwanted kind returns -1 with found still true, which lets the caller tell
  // it from an unknown name.
  return (kind & mask) != 0 ? header : -1;
}

}  // namespace

void BuildProcedureTable(TUScript& s) {
  s.ProcTable.clear();
  s.ProcTable.reserve(s.ProcEntries.size());
  for (const std::wstring& entry : s.ProcEntries) {
    TProcEntry parsed;
    // An unreadable entry still takes a place, because the table shares its indexes with
    // ProcEntries.
    if (!ParseProcEntry(entry, parsed.Kind, parsed.Header)) parsed = TProcEntry{};
    s.ProcTable.push_back(parsed);
  }
}

// On entry module is the caller's module, on success the one the procedure runs in. With module M,
// RUN is tried as M.RUN and then as RUN, which clears module. The plain flag skips the qualified
// spelling.
int32_t FindProcedure(TUScript& s, const std::wstring& name, int32_t kindMask,
                      int32_t& kind, const THensuFmt& scope, std::wstring& module,
                      bool plain) {
  if (s.AbortFlag) return -1;
  const bool hasDot = name.find(L'.') != std::wstring::npos;
  if (!plain && (!module.empty() || hasDot)) {
    thread_local std::wstring qualified;
    if (!name.empty() && name[0] == L'.') {
      const std::wstring* target = WithModuleText(scope);
      if (!target || LookupIn(s.ModuleNames.get(), *target) < 0) return -1;
      qualified.assign(*target).append(name);
    } else if (name.starts_with(L"THIS.")) {
      qualified.assign(module).append(1, L'.').append(name, 5);
    } else if (name.starts_with(L"GLOBAL.")) {
      // Drops the prefix, so the name is looked up without a module and a hit clears module.
      qualified.assign(name, 7);
    } else if (hasDot) {
      qualified.assign(name);
    } else {
      qualified.assign(module).append(1, L'.').append(name);
    }
    bool found = false;
    const int32_t header = LookupProcedure(s, qualified, kindMask, kind, found);
    // A qualified name that exists ends the search even if its kind is not wanted; the bare name
    // is then not tried and module stays as it was.
    if (found) {
      if (header >= 0) {
        const size_t dot = qualified.find(L'.');
        if (dot == std::wstring::npos) module.clear();
        else module.assign(qualified, 0, dot);
      }
      return header;
    }
  }
  // Only a qualified spelling names a module: the name as given (a bare name, or an
  // included file's path with its ".TQV") runs outside any module.
  module.clear();
  bool found = false;
  return LookupProcedure(s, name, kindMask, kind, found);
}

}  // namespace trova
