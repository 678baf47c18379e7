// Stand-in for one runtime control: an in-process OLE control that activates in place
// as a labelled box. Only for tests and for machines without the real libraries.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <ocidl.h>
#include <windows.h>

namespace pendral_doubles {

extern LONG g_objects;  // live objects and server locks
extern HINSTANCE g_module;

// The class id of the stand-in for entry `index` of the control table.
CLSID DoubleClassId(int index);
// Entry index for a class id of ours, or -1.
int DoubleIndexOf(REFCLSID clsid);

HRESULT CreateDoubleControl(int index, REFIID riid, void** object);
HRESULT CreateDoubleFactory(int index, REFIID riid, void** object);

}  // namespace pendral_doubles
