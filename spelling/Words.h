#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

// Finding the words of a text that a dictionary can judge. Window-free.
namespace spelling {

enum class Script : std::uint8_t { Latin, Cyrillic, Other };

struct Word
{
    int start = 0; // in the text given, in UTF-16 units
    int length = 0;
    Script script = Script::Other;
    friend bool operator==(const Word &, const Word &) = default;
};

// Longer words are not judged: no dictionary holds them, and suggestions for them take long.
inline constexpr int MaxWordLength = 64;
// Longer pieces of text between spaces are not taken for addresses: their words are checked.
inline constexpr int MaxPieceLength = 256;

// The words of text worth asking a dictionary about, in order. Text is cut into pieces at
// white space; a piece that is an e-mail or web address is left out whole. A word is a run of
// letters, combining marks and digits, with apostrophes and hyphens inside it; left out are
// numbers, words holding a digit or an underscore, all-capital abbreviations, words longer
// than MaxWordLength and words whose letters are of more than one script.
std::vector<Word> wordsOf(QStringView text);
// Those of them wholly inside [from, to), for ends that checkStart() and checkEnd() gave.
std::vector<Word> wordsIn(QStringView text, int from, int to);

// Where checking again after a change of [from, to) starts and ends, so that every word and
// address it touches is seen whole; they look no further than the longest of either reaches.
int checkStart(QStringView text, int from);
int checkEnd(QStringView text, int to);

// The form of a word to look up: composed (NFC), stress marks dropped; empty when marks
// remain that no dictionary spells.
QString lookupForm(QStringView word);

} // namespace spelling
