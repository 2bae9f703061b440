#pragma once

#include "spelling/Words.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>

class Hunspell;

namespace spelling {

// The dictionaries the checker looks for.
enum class Language : std::uint8_t { None, English, Russian };

// The dictionary for a word: the run's language where the text gives one (a Windows
// language identifier, as RTF's \lang; -1 for none), else the word's script. A language
// written in the other script than the word's does not describe it, and the script decides.
// None: the word is not checked (a language without a dictionary here, or "no proofing").
Language languageFor(Script script, int languageId);

// The system's Hunspell dictionaries for English and Russian, a verdict cache for each, and
// the words ignored for this run. A dictionary that is missing, unreadable or does not know
// the commonest words of its language is left out, and its words are not judged.
class Speller
{
public:
    // Loads <folder>/en_US and <folder>/ru_RU (.aff and .dic). Takes a few hundred
    // milliseconds: build it off the window's thread.
    explicit Speller(const QString &folder = defaultFolder());
    ~Speller();
    Speller(const Speller &) = delete;
    Speller &operator=(const Speller &) = delete;

    static QString defaultFolder() { return QStringLiteral("/usr/share/hunspell"); }

    bool has(Language language) const;
    bool any() const { return has(Language::English) || has(Language::Russian); }

    // False only for a word the language's dictionary knows to be misspelt; a word it cannot
    // judge, or one ignored, is correct.
    bool isCorrect(Language language, QStringView word);
    // At most max corrections, best first.
    QStringList suggestions(Language language, QStringView word, int max = 5);
    // The word is correct in every language until the program ends.
    void ignore(const QString &word) { m_ignored.insert(word); }
    bool ignored(QStringView word) const { return m_ignored.contains(word.toString()); }

private:
    struct Dictionary;
    Dictionary *dictionary(Language language) const;
    std::array<std::unique_ptr<Dictionary>, 3> m_dictionaries;
    QSet<QString> m_ignored;
};

} // namespace spelling
