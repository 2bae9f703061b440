#pragma once

#include <QList>
#include <QStringList>

// The characters the symbol picker offers: typographic signs and the Cyrillic letters of
// the Windows-1251 page that Russian does not use.
namespace insertion {

// Their Windows-1251 codes, in list order (52 of them).
QList<unsigned char> symbolCodes();

// Each code as the one character Windows-1251 gives it; a code the page leaves unassigned
// gives an empty entry, which shows nothing and inserts nothing.
QStringList symbolEntries();

} // namespace insertion
