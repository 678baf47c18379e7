// Script values at COM, DLL and SAFEARRAY boundaries.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include "trova/common/value.h"

namespace trova {

// Fills a VARIANT the caller has initialised (VariantInit) or cleared. Texts become
// BSTRs (ANSI texts decoded), Boolean 1/0 becomes VARIANT_TRUE/VARIANT_FALSE, objects
// are AddRef'd, arrays become SAFEARRAYs with the same bounds (transposed to the
// SAFEARRAY's first-index-fastest order). The caller owns the result (VariantClear).
HRESULT ValueToVariant(const Value& v, VARIANT* out);

// Copies a VARIANT into a value: BSTR becomes OleStr, VT_BOOL a Boolean holding 1/0,
// VT_DECIMAL a Double, VT_INT/VT_UINT Integer/LongWord, VT_BYREF is followed, and a
// SAFEARRAY becomes an array with its lower bounds kept. An unsupported type gives the
// error value holding the failure (DISP_E_BADVARTYPE for an unknown type).
Value ValueFromVariant(const VARIANT& v);
HRESULT TryValueFromVariant(const VARIANT& v, Value& out);

// The VARTYPE that carries elements of a value kind, VT_EMPTY when there is none.
VARTYPE VarTypeOf(VType t) noexcept;

}  // namespace trova
