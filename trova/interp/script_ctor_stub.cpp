// Stand-in construction of the interpreter object until its real constructor is merged.
#include "trova/interp/script.h"
namespace trova {
class TUHashedStrList {};
class TUZHash {};
THensuFmt::THensuFmt() = default;
THensuFmt::~THensuFmt() = default;
THensuFmt::THensuFmt(THensuFmt&&) noexcept = default;
THensuFmt& THensuFmt::operator=(THensuFmt&&) noexcept = default;
void Value::release() noexcept {}
void Value::addRef() const noexcept {}
TUScript::TUScript() = default;
TUScript::~TUScript() = default;
}  // namespace trova
