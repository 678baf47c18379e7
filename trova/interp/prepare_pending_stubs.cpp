// TEMPORARY: see prepare_pending_stubs.h.
#include "trova/interp/prepare_pending_stubs.h"

#include <stdexcept>

#include "trova/interp/script.h"

namespace trova {

namespace {
// Shared by the whole process, not kept per script; a new script does not clear it.
std::wstring g_lastError;
}

// The map holds the normalised key with its value, while order_ keeps the key as written. The
// result is the position, which may differ from the value: AddValue("M", 5) on an empty list
// returns 0, and IndexOf("m") then gives 5. A duplicate throws before anything is changed.
int32_t TUHashedStrList::AddValue(const std::wstring& key, int32_t value) {
  const std::wstring k = Norm(key);
  if (map_.count(k)) throw std::invalid_argument("duplicate key");
  map_.emplace(k, value);
  order_.push_back(key);
  return int32_t(order_.size()) - 1;
}

// Returns the stored value, which equals the position only for keys put in by Add; -1 means not
// found.
int32_t TUHashedStrList::IndexOf(const std::wstring& key) const {
  auto it = map_.find(Norm(key));
  return it == map_.end() ? -1 : it->second;
}

std::wstring TUHashedStrList::Norm(const std::wstring& key) const {
  if (caseSensitive_) return key;
  std::wstring k(key);
  for (auto& c : k)
    if (c >= L'a' && c <= L'z') c = wchar_t(c - 32);
  return k;
}

THensuFmt::THensuFmt() = default;
THensuFmt::~THensuFmt() = default;
THensuFmt::THensuFmt(THensuFmt&&) noexcept = default;
THensuFmt& THensuFmt::operator=(THensuFmt&&) noexcept = default;

TUScript::TUScript()
    : ProcNames(std::make_unique<TUHashedStrList>()),
      ModuleNames(std::make_unique<TUHashedStrList>()),
      DllFuncNames(std::make_unique<TUHashedStrList>()),
      TextBlockNames(std::make_unique<TUHashedStrList>()),
      ConstNames(std::make_unique<TUHashedStrList>()) {
  GlobalScope.VarNames = std::make_unique<TUHashedStrList>();
}
TUScript::~TUScript() = default;

// Once AbortFlag is set, later messages are dropped unless force is given, so the first error is
// the one reported.
void ScriptError(TUScript& s, std::wstring_view message, THensuFmt&, bool force, bool) {
  if (s.AbortFlag && !force) return;
  g_lastError = std::wstring(message);
  s.AbortFlag = 1;
}

std::wstring StubLastError() { return g_lastError; }

void DeclareTextBlock(TUScript& s, const std::wstring& name, std::wstring& message) {
  message.clear();
  // Text blocks and constants share one name space here, so both lists are searched.
  if (s.TextBlockNames->IndexOf(name) >= 0 || s.ConstNames->IndexOf(name) >= 0) {
    message = L"It has already been defined: " + name;
    return;
  }
  s.TextBlockNames->Add(name);
  // Grows together with TextBlockNames, so that the index of a name is also the slot of its text.
  s.TextBlockTexts.emplace_back();
}

void DeclareConst(TUScript& s, const std::wstring& declaration, std::wstring& message) {
  message.clear();
  const size_t eq = declaration.find(L'=');
  if (eq == std::wstring::npos) {
    message = L"SyntaxError-1";
    return;
  }
  // For "A = 1" this takes "A " and the loop then removes the blank; " = 1" leaves an empty name,
  // which is an error.
  std::wstring name = declaration.substr(0, eq);
  while (!name.empty() && name.back() == L' ') name.pop_back();
  if (name.empty()) {
    message = L"SyntaxError-1";
    return;
  }
  if (s.TextBlockNames->IndexOf(name) >= 0) {
    message = L"It has already been defined: " + name;
    return;
  }
  // Declaring a constant again is accepted and adds no second entry, which keeps ConstNames and
  // ConstValues the same length.
  if (s.ConstNames->IndexOf(name) < 0) {
    s.ConstNames->Add(name);
    s.ConstValues.emplace_back();
  }
}

void DeclarePublic(TUScript&, const std::wstring&, bool, std::wstring& message, bool) { message.clear(); }
int32_t DeclareHashTables(TUScript&, const std::wstring&, THensuFmt&, bool, bool) { return -1; }
std::wstring DecodeSpecialChars(const TUScript&, std::wstring_view text) { return std::wstring(text); }
void ResetEvalCache(TUScript&) {}

}  // namespace trova

namespace trova {
// Values never hold shared storage in these stand-ins.
void Value::addRef() const noexcept {}
void Value::release() noexcept {}
}  // namespace trova
