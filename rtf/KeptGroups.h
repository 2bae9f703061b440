#pragma once

#include "rtf/OutputBuffer.h"

#include "rtf/CodePage.h"

#include <functional>
#include <string_view>

// Groups kept as they came, written again from their tokens. Internal to the library.
namespace rtf {

// The words whose parameter numbers a font or a colour of the document's tables.
bool namesFont(std::string_view word);
bool namesColor(std::string_view word);

// Writes the group in rtf again from its tokens: the same group in one form, whoever wrote
// it (no line ends, a space after a word only where text follows). renumber gives each word
// that names a font or a colour its number in the tables written with it.
using Renumber = std::function<int(std::string_view word, int number)>;
// With a code page, the group's 8-bit text is read in it and written as \uN: the page the
// group was read in is not the one it is written back under.
struct Decoding
{
    const CodePage *page = nullptr;
    CodePageConverter *converter = nullptr;
};
void rewriteGroup(std::string_view rtf, Buffer &out, const Renumber &renumber = {}, Decoding decoding = {});

} // namespace rtf
