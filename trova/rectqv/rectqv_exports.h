// The four entry points of RecTqv.dll (stdcall, undecorated names from rectqv.def).
#pragma once

#include <windows.h>

extern "C" {
void WINAPI Start_Rec(BOOL high);
void WINAPI Stop_Rec();
const wchar_t* WINAPI Read_Rec();
void WINAPI Set_CmdHnd(HWND window);
}
