// Which words of a text are asked about, the form they are looked up in, and the dictionary
// each goes to.
#include "spelling/Speller.h"
#include "spelling/Words.h"

#include <QTest>

namespace {

// Cuts the words out of the text by their reported start and length, so a wrong offset shows up as
// wrong letters in the compared string. A text without words gives an empty string.
QString wordsJoined(const QString &text)
{
    QStringList out;
    for (const spelling::Word &w : spelling::wordsOf(text))
        out << text.mid(w.start, w.length);
    return out.join(u'|');
}

} // namespace

class TestSpellingWords : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with the one of the same name ending in _data: that one fills the rows,
    // then the test body runs once per row.
    void words_data();
    void words();
    void piecesAroundAChange();
    void lookupForm_data();
    void lookupForm();
    void language_data();
    void language();
};

void TestSpellingWords::words_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("words");

    QTest::newRow("English sentence") << "This sentense has a mistake." << "This|sentense|has|a|mistake";
    QTest::newRow("Russian sentence") << QStringLiteral("Здесь ошибкка.") << QStringLiteral("Здесь|ошибкка");
    QTest::newRow("numbers") << "in 2024, 3.14 and 1,000" << "in|and";
    // A digit or an underscore rules out the whole run it sits in, so foo_bar yields neither foo
    // nor bar.
    QTest::newRow("words with digits or underscores") << "MP3 abc123 3rd foo_bar x" << "x";
    QTest::newRow("all-capital abbreviations") << QStringLiteral("NASA and СССР, but I and Я")
                                               << QStringLiteral("and|but|I|and|Я");
    // Nothing here is separated by a space, so it is one piece. Past the length limit for an
    // address it is split like ordinary text: the run of z is dropped as an overlong word, and aa,
    // com and word remain.
    QTest::newRow("a piece too long for an address") << QString(250, u'z') + QStringLiteral("@aa.com,word")
                                                    << "aa|com|word";
    QTest::newRow("e-mail and web addresses")
        << "mail me@example.com or (https://x.org/a-b) and www.vemrarevo.org, mailto:a now"
        << "mail|or|and|now";
    // An apostrophe, straight or curly, or a hyphen belongs to the word when letters stand on both
    // sides of it; at an edge it is left out.
    QTest::newRow("apostrophes and hyphens inside")
        << QStringLiteral("don't it’s кто-то -dash- well- 'quoted'") << QStringLiteral("don't|it’s|кто-то|dash|well|quoted");
    QTest::newRow("mixed scripts") << QStringLiteral("мaмa Cтол cat") << "cat";
    QTest::newRow("right-to-left text") << QStringLiteral("שלום world سلام") << "world";
    QTest::newRow("letters outside the basic plane") << QStringLiteral("𝐀𝐁𝐂 word 😀x") << "word|x";
    // An unpaired surrogate ends the word and must not swallow the letter after it, so cd keeps
    // its c.
    QTest::newRow("lone surrogates") << QStringLiteral("ab") + QChar(0xD800) + QStringLiteral("cd ") + QChar(0xDC00) << "ab|cd";
    QTest::newRow("combining marks stay in the word") << QStringLiteral("cafe\u0301 за\u0301мок")
                                                      << QStringLiteral("cafe\u0301|за\u0301мок");
    QTest::newRow("breaks of every kind") << QStringLiteral("one\ttwo\u2028three\uFFFCfour\u2029five")
                                          << "one|two|three|four|five";
    QTest::newRow("longest word") << QString(spelling::MaxWordLength, u'a') << QString(spelling::MaxWordLength, u'a');
    // The limit is inclusive. One letter more and the word is dropped whole, not cut down to the
    // limit.
    QTest::newRow("longer word") << QString(spelling::MaxWordLength + 1, u'a') + QStringLiteral(" ok") << "ok";
    QTest::newRow("thousands of letters") << QString(5000, QChar(0x0436)) << "";
    QTest::newRow("empty") << "" << "";
}

void TestSpellingWords::words()
{
    QFETCH(QString, text);
    QFETCH(QString, words);
    QCOMPARE(wordsJoined(text), words);
}

void TestSpellingWords::piecesAroundAChange()
{
    const QString text = QStringLiteral("see me@example.com now");
    // A change inside the address reaches back to its start and on to its end.
    QCOMPARE(spelling::checkStart(text, 10), 4);
    // The address fills positions 4 to 17, and the end is exclusive, hence 18.
    QCOMPARE(spelling::checkEnd(text, 10), 18);
    QCOMPARE(spelling::checkStart(text, 0), 0);
    QCOMPARE(spelling::checkEnd(text, int(text.size())), int(text.size()));
    QCOMPARE(spelling::checkStart(text, 4), 4);

    // In a piece too long for an address, only as far as the word; inside a word too long to
    // check, not much further than the longest word.
    const QString list = QString(300, u'x') + QStringLiteral(",alpha,beta-gamma,") + QString(300, u'y');
    // The x run fills 0 to 299 and the comma is at 300, so alpha is 301 to 305 and beta-gamma,
    // hyphen included, is 307 to 316.
    QCOMPARE(spelling::checkStart(list, 303), 301); // alpha
    QCOMPARE(spelling::checkEnd(list, 303), 306);
    QCOMPARE(spelling::checkStart(list, 310), 307); // beta-gamma
    QCOMPARE(spelling::checkEnd(list, 310), 317);
    // Position 290 lies inside the run of 300 letters. Going back one letter more than the longest
    // word is enough to tell that this one is too long, so the cost of a change stays bounded.
    const int deep = spelling::checkStart(list, 290);
    QVERIFY(deep < 290 && deep >= 290 - spelling::MaxWordLength - 1);

    // Words wholly inside such a range are those a check of the whole text finds.
    for (int from = 0; from < list.size(); from += 37) {
        // The two strides differ so that the ends fall at varied places: in the long runs, in the
        // short words and on commas. When to equals from, an empty change is widened too.
        for (int to = from; to <= list.size(); to += 53) {
            const int a = spelling::checkStart(list, from);
            const int b = spelling::checkEnd(list, to);
            std::vector<spelling::Word> expected;
            for (const spelling::Word &w : spelling::wordsOf(list))
                if (w.start >= a && w.start + w.length <= b)
                    expected.push_back(w);
            // A range that cut a word in two would make wordsIn report a fragment which the
            // whole-text check never finds, and the lists would differ.
            QCOMPARE(spelling::wordsIn(list, a, b), expected);
        }
    }
}

void TestSpellingWords::lookupForm_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("form");

    QTest::newRow("plain") << "word" << "word";
    QTest::newRow("decomposed accent composed") << QStringLiteral("cafe\u0301") << QStringLiteral("café");
    QTest::newRow("Russian stress dropped") << QStringLiteral("за\u0301мок") << QStringLiteral("замок");
    // An empty form means there is nothing to look up: the mark can neither be composed nor
    // dropped as a stress mark.
    QTest::newRow("a mark with no composed form") << QStringLiteral("a\u0353b") << "";
}

void TestSpellingWords::lookupForm()
{
    QFETCH(QString, word);
    QFETCH(QString, form);
    QCOMPARE(spelling::lookupForm(word), form);
}

void TestSpellingWords::language_data()
{
    using spelling::Language;
    using spelling::Script;
    QTest::addColumn<Script>("script");
    QTest::addColumn<int>("languageId");
    QTest::addColumn<Language>("language");

    QTest::newRow("Latin, none given") << Script::Latin << -1 << Language::English;
    QTest::newRow("Cyrillic, none given") << Script::Cyrillic << -1 << Language::Russian;
    QTest::newRow("other script") << Script::Other << 1033 << Language::None;
    QTest::newRow("US English") << Script::Latin << 1033 << Language::English;
    QTest::newRow("British English") << Script::Latin << 2057 << Language::English;
    // A tagged language in the word's own script is respected even without a dictionary, so German
    // does not fall back to English.
    QTest::newRow("German: no dictionary") << Script::Latin << 1031 << Language::None;
    QTest::newRow("Russian") << Script::Cyrillic << 1049 << Language::Russian;
    QTest::newRow("Ukrainian: no dictionary") << Script::Cyrillic << 1058 << Language::None;
    // When the tag's language is written in another script, the letters decide and the tag is
    // ignored.
    QTest::newRow("Cyrillic word tagged English") << Script::Cyrillic << 1033 << Language::Russian;
    QTest::newRow("Latin word tagged Russian") << Script::Latin << 1049 << Language::English;
    QTest::newRow("no proofing") << Script::Latin << 1024 << Language::None;
}

void TestSpellingWords::language()
{
    QFETCH(spelling::Script, script);
    QFETCH(int, languageId);
    QFETCH(spelling::Language, language);
    QCOMPARE(spelling::languageFor(script, languageId), language);
}

QTEST_APPLESS_MAIN(TestSpellingWords)
#include "tst_spellingwords.moc"
