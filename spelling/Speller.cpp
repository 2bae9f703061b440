/*
 * Chooses a dictionary for a word and asks Hunspell about it. The constructor loads each language,
 * tries it on a few probe words and keeps it only if it knows them all; a language left out has a
 * null slot, which the queries take as "cannot judge". Words are converted to the dictionary's own
 * encoding on the way in and suggestions converted back on the way out. isCorrect() remembers
 * verdicts in a fixed table that it writes without a lock, so calls on one Speller must not
 * overlap between threads.
 */
#include "spelling/Speller.h"

#include "rtf/Rtf.h"

#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

#include <hunspell.hxx>

namespace spelling {

namespace {

// Windows language identifiers: the primary language is the low ten bits.
constexpr int PrimaryEnglish = 0x09;
constexpr int PrimaryRussian = 0x19;

// Languages written in Cyrillic: Bulgarian, Serbian (also written in Latin), Russian,
// Ukrainian, Belarusian, Macedonian, Kazakh, Kyrgyz, Tatar, Mongolian, Bashkir, Yakut.
bool writtenInCyrillic(int primary)
{
    switch (primary) {
    case 0x02: case 0x1A: case 0x19: case 0x22: case 0x23: case 0x2F: case 0x3F:
    case 0x40: case 0x44: case 0x50: case 0x6D: case 0x85:
        return true;
    default:
        return false;
    }
}

Language languageOfScript(Script script)
{
    switch (script) {
    case Script::Latin: return Language::English;
    case Script::Cyrillic: return Language::Russian;
    default: return Language::None;
    }
}

// The rows of Probes are indexed by the value of Language, so their order must follow that enum:
// English is row 1, Russian row 2.
struct Probe
{
    const char *name;
    std::initializer_list<const char *> words;
};

// Words every dictionary of the language knows: one that rejects them is broken.
const Probe Probes[] = {
    {"", {}},
    {"en_US", {"the", "water", "houses", "year"}},
    {"ru_RU", {"и", "вода", "домами", "год"}},
};

// The verdicts kept: a table of this many places, a word's place by its hash. A word takes
// the place of another, so the table never grows and never needs clearing.
constexpr std::size_t VerdictPlaces = 1 << 17;
constexpr std::size_t HashSeed = 0x9E3779B97F4A7C15ULL;

} // namespace

// Ukrainian text, 0x0422, has primary 0x22: a Cyrillic word in it gets None rather than being
// judged as Russian. A Latin word in Russian text, 0x0419, does not fit the language's script and
// is taken as English.
Language languageFor(Script script, int languageId)
{
    if (script == Script::Other)
        return Language::None;
    if (languageId <= 0)
        return languageOfScript(script);
    // Compared as a whole identifier, before the mask below drops the upper bits.
    if (languageId == rtf::NoProofingLanguage)
        return Language::None;
    const int primary = languageId & 0x3FF;
    if (writtenInCyrillic(primary) != (script == Script::Cyrillic))
        return languageOfScript(script);
    if (primary == PrimaryEnglish)
        return Language::English;
    if (primary == PrimaryRussian)
        return Language::Russian;
    return Language::None;
}

struct Speller::Dictionary
{
    std::unique_ptr<Hunspell> hunspell;
    bool utf8 = true;
    QStringEncoder encoder;
    QStringDecoder decoder;
    struct Verdict
    {
        // The full hash, since the place in the table shows only its low 17 bits; it tells whether
        // the verdict here belongs to the word asked about.
        std::size_t hash = 0;
        // Tells an unused place from a word whose hash happens to be 0.
        bool known = false;
        bool correct = false;
    };
    std::vector<Verdict> verdicts = std::vector<Verdict>(VerdictPlaces);

    // The word in the dictionary's encoding; empty when it cannot be written there.
    std::string encoded(QStringView word)
    {
        if (utf8)
            return word.toUtf8().toStdString();
        QByteArray bytes = encoder.encode(word);
        if (encoder.hasError()) {
            // The encoder remembers an error; without the reset the words after this one would
            // seem impossible to write too.
            encoder.resetState();
            return std::string();
        }
        return bytes.toStdString();
    }
    QString decoded(const std::string &bytes)
    {
        if (utf8)
            return QString::fromStdString(bytes);
        return decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    }
};

Speller::Speller(const QString &folder)
{
    for (Language language : {Language::English, Language::Russian}) {
        const Probe &probe = Probes[int(language)];
        const QString base = folder + u'/' + QLatin1StringView(probe.name);
        const QFileInfo aff(base + QStringLiteral(".aff"));
        const QFileInfo dic(base + QStringLiteral(".dic"));
        // Hunspell complains on the standard error about files it cannot open.
        if (!aff.isFile() || !aff.isReadable() || !dic.isFile() || !dic.isReadable())
            continue;
        // Stored in m_dictionaries only after every test below; each early continue destroys it
        // and leaves the slot null.
        auto d = std::make_unique<Dictionary>();
        d->hunspell = std::make_unique<Hunspell>(QFile::encodeName(aff.filePath()).constData(),
                                                 QFile::encodeName(dic.filePath()).constData());
        const QString encoding = QString::fromStdString(d->hunspell->get_dict_encoding());
        d->utf8 = encoding.compare(u"UTF-8", Qt::CaseInsensitive) == 0;
        if (!d->utf8) {
            d->encoder = QStringEncoder(encoding.toLatin1().constData());
            d->decoder = QStringDecoder(encoding.toLatin1().constData());
            if (!d->encoder.isValid() || !d->decoder.isValid())
                continue;
        }
        bool knows = true;
        for (const char *word : probe.words) {
            // A probe word that the declared encoding cannot write comes back empty and fails the
            // dictionary, just as a rejected word does.
            const std::string bytes = d->encoded(QString::fromUtf8(word));
            knows = knows && !bytes.empty() && d->hunspell->spell(bytes);
        }
        if (knows)
            m_dictionaries[std::size_t(language)] = std::move(d);
    }
}

// Defined here, where Dictionary is a complete type, because the unique_ptr members need that to
// delete it.
Speller::~Speller() = default;

Speller::Dictionary *Speller::dictionary(Language language) const
{
    return m_dictionaries[std::size_t(language)].get();
}

bool Speller::has(Language language) const
{
    return dictionary(language) != nullptr;
}

bool Speller::isCorrect(Language language, QStringView word)
{
    Dictionary *d = dictionary(language);
    // True means "do not mark": it also covers a missing dictionary, the empty form lookupForm()
    // gives for marks it cannot resolve, and words too long to judge.
    if (!d || word.isEmpty() || word.size() > MaxWordLength)
        return true;
    const std::size_t hash = qHash(word, HashSeed);
    // The mask works because VerdictPlaces is a power of two. Hashes 0x5 and 0x20005 both land on
    // place 5, and the later word overwrites the earlier, which is looked up afresh next time.
    Dictionary::Verdict &verdict = d->verdicts[hash & (VerdictPlaces - 1)];
    if (!verdict.known || verdict.hash != hash) {
        const std::string bytes = d->encoded(word);
        verdict.hash = hash;
        verdict.known = true;
        // A word the encoding cannot write is beyond this dictionary's judgement, so it counts as
        // correct.
        verdict.correct = bytes.empty() || d->hunspell->spell(bytes);
    }
    // Ignored words are kept out of the cached verdict, so ignoring one takes effect even when it
    // is already cached as wrong. Testing for an empty set first spares building a QString for
    // each misspelt word.
    return verdict.correct || (!m_ignored.isEmpty() && m_ignored.contains(word.toString()));
}

QStringList Speller::suggestions(Language language, QStringView word, int max)
{
    Dictionary *d = dictionary(language);
    QStringList out;
    if (!d || word.isEmpty() || word.size() > MaxWordLength)
        return out;
    const std::string bytes = d->encoded(word);
    if (bytes.empty())
        return out;
    for (const std::string &s : d->hunspell->suggest(bytes)) {
        if (out.size() >= max)
            break;
        const QString suggestion = d->decoded(s);
        // Hunspell's order is kept. Empty and repeated suggestions are skipped without counting
        // towards max.
        if (!suggestion.isEmpty() && !out.contains(suggestion))
            out.append(suggestion);
    }
    return out;
}

} // namespace spelling
