// TEMPORARY: stand-ins for the name maps (common library) and the declaration,
// evaluator and error-report operations (values work) until those land on this
// branch. Same names and signatures as theirs; this file goes when they are merged.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace trova {

class TUScript;
struct THensuFmt;

class TUHashedStrList {
 public:
  explicit TUHashedStrList(bool caseSensitive = false) : caseSensitive_(caseSensitive) {}
  int32_t Add(const std::wstring& key) { return AddValue(key, int32_t(order_.size())); }
  int32_t AddValue(const std::wstring& key, int32_t value);
  int32_t IndexOf(const std::wstring& key) const;
  const std::wstring& Names(int32_t position) const { return order_.at(size_t(position)); }
  int32_t Count() const { return int32_t(order_.size()); }
  void Clear() { map_.clear(); order_.clear(); }

 private:
  std::wstring Norm(const std::wstring& key) const;
  bool caseSensitive_;
  std::unordered_map<std::wstring, int32_t> map_;
  std::vector<std::wstring> order_;
};

class TUZHash {};

void ScriptError(TUScript& s, std::wstring_view message, THensuFmt& scope, bool force, bool catchable);
void DeclareTextBlock(TUScript& s, const std::wstring& name, std::wstring& message);
void DeclareConst(TUScript& s, const std::wstring& declaration, std::wstring& message);
void DeclarePublic(TUScript& s, const std::wstring& declarations, bool moduleLevel, std::wstring& message,
                   bool privateFlag);
int32_t DeclareHashTables(TUScript& s, const std::wstring& declarations, THensuFmt& scope, bool privateFlag = false,
                          bool recordPrivate = false);
std::wstring DecodeSpecialChars(const TUScript& s, std::wstring_view text);
void ResetEvalCache(TUScript& s);

// The last message given to ScriptError (tests).
std::wstring StubLastError();

}  // namespace trova
