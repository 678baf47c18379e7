// Decoding of HTML character references: the four basic names and decimal references
// below 65536 decode at once; a text holding any other reference gets the HTML 4.01
// names turned into decimal references group by group, retrying after each group.
#pragma once

#include <string>
#include <string_view>

namespace trova {

// The text with its character references decoded; never fails: at worst the input
// with the HTML 4.01 names turned into decimal references.
std::wstring HtmlEntityDecode(std::wstring_view text);

// The strict decoding: "&amp;", "&lt;", "&gt;", "&quot;" and "&#" + a decimal number
// below 65536 + ";". False, out unspecified, when the text holds any other reference
// (every "&" starts one, up to the next ";").
bool DecodeBasicReferences(std::wstring_view text, std::wstring& out);

}  // namespace trova
