/*
 * Supplies the choices for hotkey settings as two fixed lists whose positions are what gets
 * stored.
 */
#include "trova/shell/hotkey_tables.h"

namespace trova {

// Setting "1,0" is key 1, F1, with modifier 0, CTRL. Inserting or reordering rows would give
// stored settings another meaning, so new rows belong at the end.
const std::array<THotKeyModifier, 6> HotKeyModifierTable = {{
    {L"CTRL", MOD_CONTROL},
    {L"WIN", MOD_WIN},
    {L"ALT", MOD_ALT},
    {L"SHIFT+CTRL", MOD_SHIFT | MOD_CONTROL},
    {L"SHIFT+ALT", MOD_SHIFT | MOD_ALT},
    {L"CTRL+ALT", MOD_CONTROL | MOD_ALT},
}};

// The rows follow no key code order: F5, for instance, stands at index 23. The four names from
// index 9 on are the up, down, right and left arrows.
const std::array<THotKeyKey, 55> HotKeyKeyTable = {{
    {L"SPACE", 0x20}, {L"F1", 0x70},  {L"F2", 0x71},   {L"F3", 0x72},      {L"F4", 0x73},
    {L"F9", 0x78},    {L"F10", 0x79}, {L"F11", 0x7A},  {L"F12", 0x7B},     {L"\x2191", 0x26},
    {L"\x2193", 0x28}, {L"\x2192", 0x27}, {L"\x2190", 0x25}, {L"Q", 0x51}, {L"W", 0x57},
    {L"E", 0x45},     {L"R", 0x52},   {L"A", 0x41},    {L"S", 0x53},       {L"D", 0x44},
    {L"F", 0x46},     {L"End", 0x23}, {L"Home", 0x24}, {L"F5", 0x74},      {L"F6", 0x75},
    {L"F7", 0x76},    {L"F8", 0x77},  {L"T", 0x54},    {L"Y", 0x59},       {L"U", 0x55},
    {L"I", 0x49},     {L"O", 0x4F},   {L"P", 0x50},    {L"G", 0x47},       {L"H", 0x48},
    {L"J", 0x4A},     {L"K", 0x4B},   {L"L", 0x4C},    {L"Z", 0x5A},       {L"X", 0x58},
    {L"C", 0x43},     {L"V", 0x56},   {L"B", 0x42},    {L"N", 0x4E},       {L"M", 0x4D},
    {L"1", 0x31},     {L"2", 0x32},   {L"3", 0x33},    {L"4", 0x34},       {L"5", 0x35},
    {L"6", 0x36},     {L"7", 0x37},   {L"8", 0x38},    {L"9", 0x39},       {L"0", 0x30},
}};

}  // namespace trova
