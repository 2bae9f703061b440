#include "spelling/Words.h"

namespace spelling {

namespace {

// The code point at i and its length in UTF-16 units; a lone surrogate is U+FFFD.
char32_t codePointAt(QStringView text, qsizetype i, int &units)
{
    const QChar c = text[i];
    units = 1;
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        units = 2;
        return QChar::surrogateToUcs4(c, text[i + 1]);
    }
    if (c.isSurrogate())
        return 0xFFFD;
    return c.unicode();
}

bool isBreak(char32_t c)
{
    // The paragraph's own separators and an object's place count as space too.
    return QChar::isSpace(c) || c == 0x2028 || c == 0x2029 || c == 0xFFFC;
}

bool isWordPart(char32_t c)
{
    return QChar::isLetterOrNumber(c) || QChar::isMark(c) || c == '_';
}

// Joins two word parts into one word: "don't", "кто-то".
bool isJoiner(char32_t c)
{
    return c == '\'' || c == 0x2019 || c == '-' || c == 0x2010 || c == 0x2011;
}

bool isAddress(QStringView piece)
{
    if (piece.contains(u"://") || piece.startsWith(u"www.", Qt::CaseInsensitive)
        || piece.startsWith(u"mailto:", Qt::CaseInsensitive))
        return true;
    // user@host.domain, with something before the @ and a dot after it.
    const qsizetype at = piece.indexOf(u'@');
    return at > 0 && piece.indexOf(u'.', at + 2) > at + 1;
}

// Judges the word [start, end) of text; false for the kinds left out.
bool judgeable(QStringView text, qsizetype start, qsizetype end, Script &script)
{
    if (end - start > MaxWordLength)
        return false;
    bool latin = false, cyrillic = false, other = false, lower = false;
    int letters = 0;
    for (qsizetype i = start; i < end;) {
        int units;
        const char32_t c = codePointAt(text, i, units);
        i += units;
        if (QChar::isDigit(c) || c == '_' || c == 0xFFFD)
            return false;
        if (!QChar::isLetter(c))
            continue;
        ++letters;
        lower = lower || !QChar::isUpper(c);
        switch (QChar::script(c)) {
        case QChar::Script_Latin: latin = true; break;
        case QChar::Script_Cyrillic: cyrillic = true; break;
        default: other = true; break;
        }
    }
    if (letters == 0 || (letters > 1 && !lower) || other || (latin && cyrillic))
        return false;
    script = latin ? Script::Latin : Script::Cyrillic;
    return true;
}

// A UTF-16 unit that may be part of a word, joiners included: no word goes across any other.
bool isWordUnit(QChar c)
{
    return c.isSurrogate() || isWordPart(c.unicode()) || isJoiner(c.unicode());
}

// The words of [from, to); with cutLeft and cutRight, a word at either end goes on outside
// and is left out.
void addWords(QStringView text, qsizetype from, qsizetype to, bool cutLeft, bool cutRight, std::vector<Word> &out)
{
    qsizetype i = from;
    while (i < to) {
        int units;
        if (!isWordPart(codePointAt(text, i, units))) {
            i += units;
            continue;
        }
        const qsizetype start = i;
        qsizetype end = i + units;
        i = end;
        while (i < to) {
            const char32_t c = codePointAt(text, i, units);
            if (isWordPart(c)) {
                i += units;
                end = i;
            } else if (isJoiner(c) && i + units < to) {
                int next;
                if (!isWordPart(codePointAt(text, i + units, next)))
                    break;
                i += units;
            } else {
                break;
            }
        }
        i = end;
        Script script;
        if ((start == from && cutLeft) || (end == to && cutRight))
            continue;
        if (judgeable(text, start, end, script))
            out.push_back({int(start), int(end - start), script});
    }
}

} // namespace

std::vector<Word> wordsOf(QStringView text)
{
    return wordsIn(text, 0, int(text.size()));
}

std::vector<Word> wordsIn(QStringView text, int from, int to)
{
    std::vector<Word> words;
    const qsizetype n = text.size();
    from = std::clamp(from, 0, int(n));
    to = std::clamp(to, from, int(n));
    const bool cutLeft = from > 0 && isWordUnit(text[from - 1]);
    const bool cutRight = to < n && isWordUnit(text[to]);
    qsizetype i = from;
    while (i < to) {
        int units;
        if (isBreak(codePointAt(text, i, units))) {
            i += units;
            continue;
        }
        const qsizetype start = i;
        while (i < to && !isBreak(codePointAt(text, i, units)))
            i += units;
        // A piece cut by either end goes on outside: it is too long to be an address.
        const bool cut = (start == from && from > 0 && !isBreak(text[from - 1].unicode()))
                         || (i == to && to < n && !isBreak(text[to].unicode()));
        if (!cut && i - start <= MaxPieceLength && isAddress(text.sliced(start, i - start)))
            continue;
        addWords(text, start, i, start == from && cutLeft, i == to && cutRight, words);
    }
    return words;
}

int checkStart(QStringView text, int from)
{
    from = std::clamp(from, 0, int(text.size()));
    // The piece's start, when it is near enough for the piece to be an address.
    for (int i = from; i >= 0 && from - i <= MaxPieceLength + 1; --i) {
        if (i == 0 || isBreak(text[i - 1].unicode()))
            return i;
    }
    // Else the start of the word here, or a place inside a word too long to check.
    int i = from;
    while (i > 0 && from - i <= MaxWordLength && isWordUnit(text[i - 1]))
        --i;
    return i;
}

int checkEnd(QStringView text, int to)
{
    const int n = int(text.size());
    to = std::clamp(to, 0, n);
    for (int i = to; i <= n && i - to <= MaxPieceLength + 1; ++i) {
        if (i == n || isBreak(text[i].unicode()))
            return i;
    }
    int i = to;
    while (i < n && i - to <= MaxWordLength && isWordUnit(text[i]))
        ++i;
    return i;
}

QString lookupForm(QStringView word)
{
    bool marks = false;
    for (QChar c : word)
        marks = marks || c.isMark();
    if (!marks)
        return word.toString();
    QString form = word.toString().normalized(QString::NormalizationForm_C);
    // Stress marks, as Russian texts for learners write them.
    form.remove(QChar(0x0301));
    form.remove(QChar(0x0300));
    for (QChar c : form) {
        if (c.isMark())
            return QString();
    }
    return form;
}

} // namespace spelling
