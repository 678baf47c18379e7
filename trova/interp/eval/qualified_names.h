// Splitting the head off a dotted name (OBJ.A.B, M.X, THIS.X, GLOBAL.X, .X inside WITH),
// shared by the syntax checker and the COM member access.
#pragma once

#include <string>

namespace trova {

class TUScript;
struct THensuFmt;

// firstPart receives the head of the dotted text; text keeps the trimmed rest (empty
// when there is no "." outside quotes, parentheses and brackets). A leading "." stands
// for the scope's WITH target: an object gives the head "."; a module name is put in
// front. A head naming a module takes the next member along (M.X), and inside a
// module THIS becomes the module's name and GLOBAL stays as GLOBAL.X.
void ResolveQualifiedName(const TUScript& s, std::wstring& text, const THensuFmt& scope,
                          std::wstring& firstPart);

}  // namespace trova
