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

void addWords(QStringView text, qsizetype from, qsizetype to, std::vector<Word> &out)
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
        if (judgeable(text, start, end, script))
            out.push_back({int(start), int(end - start), script});
    }
}

} // namespace

std::vector<Word> wordsOf(QStringView text)
{
    std::vector<Word> words;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        int units;
        if (isBreak(codePointAt(text, i, units))) {
            i += units;
            continue;
        }
        const qsizetype start = i;
        while (i < n && !isBreak(codePointAt(text, i, units)))
            i += units;
        if (!isAddress(text.sliced(start, i - start)))
            addWords(text, start, i, words);
    }
    return words;
}

int pieceStart(QStringView text, int from)
{
    int i = std::clamp(from, 0, int(text.size()));
    while (i > 0 && !isBreak(text[i - 1].unicode()))
        --i;
    return i;
}

int pieceEnd(QStringView text, int to)
{
    int i = std::clamp(to, 0, int(text.size()));
    while (i < text.size() && !isBreak(text[i].unicode()))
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
