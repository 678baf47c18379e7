// Element and hash-entry access behind GetValue and PutValue. The caller holds
// GlobalsLock when the owner is GlobalScope; errors come back as messages so that they
// are reported after the lock is released.
#pragma once

#include <string>
#include <string_view>

#include "trova/common/value.h"
#include "trova/interp/base/index_values.h"

namespace trova {

class TUScript;
class TUZHash;
struct THensuFmt;

// Reads element(s) of variable vi of owner. caller receives ValueMissing.
void ReadElement(THensuFmt& caller, const THensuFmt& owner, int32_t vi,
                 const std::wstring& name, const TIndexValues& indexes, Value& value,
                 bool quiet, bool local, std::wstring& error);

// Writes an element of variable vi of owner (flat: the single index is a position).
void WriteElement(THensuFmt& owner, int32_t vi, const std::wstring& name,
                  const TIndexValues& indexes, const Value& value, bool flat,
                  std::wstring& error);

// Reads a hash entry, or runs a HASH_ mode given as the second index.
void ReadHashEntry(TUScript& s, TUZHash& table, const std::wstring& name,
                   const TIndexValues& indexes, Value& value, bool quiet, THensuFmt& caller,
                   std::wstring& error);

// Sets one entry of the table (one index) or empties it (no index); more indexes are
// an error.
void WriteHashEntry(TUZHash& table, const std::wstring& base, const TIndexValues& indexes,
                    const Value& value, std::wstring& error);

// Sets the entry of a key already made.
void WriteHashKey(TUZHash& table, std::wstring_view key, const Value& value, std::wstring& error);

// HASH_REMOVEALL: assigned to a hash table's bare name, it empties the table.
inline bool ResetsHashTable(const Value& value) { return value.isDouble() && value.rawDouble() == -109; }

// Sets one entry (one index) or empties the table (no index, value -109) of a hash
// table of the scope or of GlobalScope. False when no such table exists.
bool WriteHash(TUScript& s, const std::wstring& base, const TIndexValues& indexes,
               const Value& value, THensuFmt& scope, std::wstring& error);

}  // namespace trova
