// The system's dictionaries through the speller, and a document checked as it changes: which
// words are marked, suggestions, dictionaries missing or broken, the marks following edits,
// the word being typed, Ignore All, off and on, and the work done in slices.
#include "rtf/Rtf.h"
#include "spelling/DocumentChecker.h"
#include "spelling/Speller.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using spelling::DocumentChecker;
using spelling::Language;
using spelling::Speller;

namespace {

// Loaded once: each load takes a few hundred milliseconds.
std::shared_ptr<Speller> systemSpeller()
{
    // Static, so a single Speller serves every test that takes the default. Ignored words stay
    // with the Speller, not the checker, so a test that calls ignoreAll has to make its own, or
    // its words would go unmarked in later tests.
    static std::shared_ptr<Speller> speller = std::make_shared<Speller>();
    return speller;
}

// The marked words of the document, paragraphs apart by " / ".
QString markedWords(const DocumentChecker &checker)
{
    // A paragraph without marks still adds an empty string, so the result shows which paragraph a
    // word is in: marks in the second and fourth of four give " / wrng /  / ощибка", with two
    // spaces where the third is empty.
    QStringList paragraphs;
    for (QTextBlock b = checker.document()->begin(); b.isValid(); b = b.next()) {
        QStringList words;
        for (const spelling::Mark &m : checker.marks(b))
            words << b.text().mid(m.start, m.length);
        paragraphs << words.join(u'|');
    }
    // Unmarked paragraphs at the end are dropped while those at the start stay, so a document with
    // no marks gives an empty string however many paragraphs it has.
    while (!paragraphs.isEmpty() && paragraphs.last().isEmpty())
        paragraphs.removeLast();
    return paragraphs.join(QStringLiteral(" / "));
}

// Marks of every paragraph as document positions, for comparing two checkers.
QList<QPair<int, int>> allMarks(const DocumentChecker &checker)
{
    // Marks are kept relative to their paragraph, so the block's position is added. A mark that is
    // right within its paragraph but filed under the wrong one then still shows as a difference.
    QList<QPair<int, int>> out;
    for (QTextBlock b = checker.document()->begin(); b.isValid(); b = b.next()) {
        for (const spelling::Mark &m : checker.marks(b))
            out.append({b.position() + m.start, m.length});
    }
    return out;
}

// A document and its checker, fully checked by the time the constructor returns, so no event loop
// is needed. The document is declared first and so destroyed last: the checker never outlives the
// document it points to.
struct Checked
{
    QTextDocument document;
    DocumentChecker checker;
    explicit Checked(const QString &text, std::shared_ptr<Speller> speller = systemSpeller())
    {
        // The text goes in before the checker is attached, so the first check sees it whole and
        // not as an edit. Edits made to the document afterwards are what the tests of following
        // changes exercise.
        document.setPlainText(text);
        checker.setSpeller(std::move(speller));
        checker.setDocument(&document);
        checker.checkAll();
    }
};

// A check that fails here returns from this helper only, with the running test already recorded as
// failed. The file is closed when the function returns, so the bytes are on disk before a Speller
// opens it.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Ends the whole run when the file cannot be opened. Returning empty bytes instead would let the
// dictionary tests copy nothing and blame the speller for it.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s: install hunspell-en-us and hunspell-ru", qPrintable(path));
    return file.readAll();
}

} // namespace

// QTest runs initTestCase first and then the other slots in the order declared here, each once for
// every row of its _data partner if it has one.
class TestSpellChecker : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void marked_data();
    void marked();
    void suggestions_data();
    void suggestions();
    void dictionaries_data();
    void dictionaries();
    void marksFollowEdits_data();
    void marksFollowEdits();
    void marksFollowRandomEdits();
    void wordBeingTypedIsNotMarked();
    void ignoreAllForTheRun();
    void offForgetsEverythingOnChecksAgain();
    void shownParagraphsFirstThenTheRestInSlices();
    void markAndLanguageAtAPosition();
};

// The reads are made for their failure alone and the bytes are dropped. They catch files that are
// absent, and the has() calls after them catch files that are there but did not load.
void TestSpellChecker::initTestCase()
{
    // A missing dictionary fails here rather than passing with nothing marked.
    readFile(Speller::defaultFolder() + QStringLiteral("/en_US.dic"));
    readFile(Speller::defaultFolder() + QStringLiteral("/ru_RU.dic"));
    QVERIFY(systemSpeller()->has(Language::English));
    QVERIFY(systemSpeller()->has(Language::Russian));
}

// Each row gives a text, the language id put on all of it, and the words expected to be marked in
// the form markedWords() returns. An empty string means that nothing may be marked.
void TestSpellChecker::marked_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("languageId"); // of the whole text; -1 none
    QTest::addColumn<QString>("marked");

    // Two languages in one paragraph: both words come out in text order, joined by a bar.
    QTest::newRow("English and Russian") << QStringLiteral("This sentense has a mistake. Здесь ошибкка.") << -1
                                         << QStringLiteral("sentense|ошибкка");
    QTest::newRow("all correct") << QStringLiteral("The quick brown fox jumps over the lazy dog.\nСъешь же ещё этих мягких французских булок.")
                                 << -1 << "";
    QTest::newRow("mixed paragraph") << QStringLiteral("the cat and кошка, the dgo and кошкаа") << -1
                                     << QStringLiteral("dgo|кошкаа");
    // Four paragraphs, the first and third without mistakes, hence the leading separator and the
    // two separators in a row in the expected text.
    QTest::newRow("each paragraph its own") << QStringLiteral("fine\nwrng here\n\nещё ощибка") << -1
                                            << QStringLiteral(" / wrng /  / ощибка");
    // Words in capitals, with digits or underscores, and mail and web addresses are passed over
    // although no dictionary lists most of them. Without that, ordinary text would fill with
    // marks.
    QTest::newRow("skipped kinds")
        << QStringLiteral("NASA ЮНЕСКО MP3 42 qwzx@example.com https://qwzx.org/zzqq www.zzqq.com zz_qq") << -1 << "";
    // A capital at the start does not exempt a word, and both the straight and the curly
    // apostrophe are part of the word. Split at the apostrophe, "Wouldn't" would leave "Wouldn" to
    // be marked.
    QTest::newRow("capitalised and apostrophes") << QStringLiteral("Recieve don't it’s Wouldn't") << -1
                                                 << QStringLiteral("Recieve");
    // A compound with a wrong part is marked as a whole, hyphen and good half included, so a
    // correction replaces all of "wel-known".
    QTest::newRow("hyphenated") << QStringLiteral("well-known кто-то wel-known") << -1 << QStringLiteral("wel-known");
    // This row and the next have the same word: a tag for a language without a dictionary leaves
    // it alone, while without a tag its Latin letters send it to the English one.
    QTest::newRow("tagged German: no dictionary") << QStringLiteral("Beispiel") << 1031 << "";
    QTest::newRow("untagged: by its script") << QStringLiteral("Beispiel") << -1 << QStringLiteral("Beispiel");
    // An English tag does not keep a misspelt Cyrillic word from being marked.
    QTest::newRow("Cyrillic tagged English") << QStringLiteral("ошибкка") << 1033 << QStringLiteral("ошибкка");
    // This id turns checking off for the text it covers, so even words that are marked elsewhere
    // in the table stay clear.
    QTest::newRow("no proofing") << QStringLiteral("sentense ошибкка") << 1024 << "";
    // U+0301 is a combining accent, a character of its own inside the word. The words under it are
    // spelt correctly, so they must be looked up as if the accent were not there.
    QTest::newRow("stress marks") << QStringLiteral("за\u0301мок доро\u0301га") << -1 << "";
    // With a combining mark that no dictionary could list, the word is left alone rather than
    // called wrong.
    QTest::newRow("a mark no dictionary spells") << QStringLiteral("wo\u0353rd") << -1 << "";
    // The run of 3000 letters is too long to be looked up and stays unmarked, but it must not stop
    // the word before it from being checked.
    QTest::newRow("thousands of letters") << QStringLiteral("sentense ") + QString(3000, u'x') << -1
                                          << QStringLiteral("sentense");
    // Letters of two scripts in one word belong to no single dictionary, so it is not judged.
    QTest::newRow("mixed-script word") << QStringLiteral("мaмa") << -1 << "";
    // Marks count in the order the text is stored, not the order it is shown: four Hebrew letters
    // and a space put the mark at 5.
    QTest::newRow("right-to-left beside") << QStringLiteral("שלום sentense مرحبا") << -1 << QStringLiteral("sentense");
    // The emoji takes two UTF-16 units, so the mark starts at 2. Counting it as one character
    // would give start 1, and the marked text would be half the emoji plus "sentens".
    QTest::newRow("surrogate pairs") << QStringLiteral("😀sentense 𝐀𝐁𝐂") << -1 << QStringLiteral("sentense");
}

void TestSpellChecker::marked()
{
    QFETCH(QString, text);
    QFETCH(int, languageId);
    QFETCH(QString, marked);

    QTextDocument document;
    document.setPlainText(text);
    // Merging changes only the language property of the text. At -1 no property is set at all,
    // which is a different case from a language without a dictionary.
    if (languageId >= 0) {
        QTextCursor all(&document);
        all.select(QTextCursor::Document);
        QTextCharFormat f;
        f.setProperty(rtf::LanguageProperty, languageId);
        all.mergeCharFormat(f);
    }
    DocumentChecker checker;
    checker.setSpeller(systemSpeller());
    checker.setDocument(&document);
    checker.checkAll();
    // Rows that expect no marks would also pass if nothing had been checked, so completeness is
    // verified before the marks are compared.
    QVERIFY(checker.complete());
    QCOMPARE(markedWords(checker), marked);
}

// The last column has to be among the suggestions but need not come first, since the order is left
// to the dictionary.
void TestSpellChecker::suggestions_data()
{
    QTest::addColumn<Language>("language");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("best");

    QTest::newRow("sentense") << Language::English << "sentense" << "sentence";
    QTest::newRow("recieve") << Language::English << "recieve" << "receive";
    // The dictionary word is lower case, so the capital has to be carried over from the word that
    // was asked about.
    QTest::newRow("Mistak keeps the capital") << Language::English << "Mistak" << "Mistake";
    QTest::newRow("ошибкка") << Language::Russian << QStringLiteral("ошибкка") << QStringLiteral("ошибка");
    QTest::newRow("превет") << Language::Russian << QStringLiteral("превет") << QStringLiteral("привет");
}

void TestSpellChecker::suggestions()
{
    QFETCH(Language, language);
    QFETCH(QString, word);
    QFETCH(QString, best);

    const QStringList s = systemSpeller()->suggestions(language, word);
    QVERIFY2(s.contains(best), qPrintable(s.join(u',')));
    // The context menu has room for five corrections, and the limit is kept here. The next two
    // lines cover input that has no answer: a word of 200 letters and no language both give an
    // empty list.
    QVERIFY(s.size() <= 5);
    QVERIFY(systemSpeller()->suggestions(language, QString(200, u'q')).isEmpty());
    QVERIFY(systemSpeller()->suggestions(Language::None, word).isEmpty());
}

// The second column serves two checks: it lists the expected marks, and being non-empty it also
// says that at least one dictionary must have loaded.
void TestSpellChecker::dictionaries_data()
{
    QTest::addColumn<QString>("kind"); // of the folder's files
    QTest::addColumn<QString>("marked");

    const QString both = QStringLiteral("sentense|ошибкка");
    QTest::newRow("none at all") << "none" << "";
    QTest::newRow("English only") << "english" << "sentense";
    QTest::newRow("empty files") << "empty" << "";
    // Broken files have to count as no dictionary. One that loaded with few or no words would mark
    // nearly every correct word.
    QTest::newRow("junk") << "junk" << "";
    QTest::newRow("cut short") << "truncated" << "";
    QTest::newRow("affix file missing") << "noaff" << "";
    QTest::newRow("folders in their place") << "folders" << "";
    QTest::newRow("both whole") << "both" << both;
}

void TestSpellChecker::dictionaries()
{
    QFETCH(QString, kind);
    QFETCH(QString, marked);

    QTemporaryDir dir;
    const QString system = Speller::defaultFolder();
    const auto put = [&](const QString &name, const QByteArray &bytes) { writeFile(dir.filePath(name), bytes); };
    // Builds the folder one language at a time from the system's own files. A kind that matches no
    // branch writes nothing, which is how "none" gets an empty folder and "english" gets no
    // Russian files.
    for (const char *language : {"en_US", "ru_RU"}) {
        const QString base = QString::fromLatin1(language);
        const QByteArray aff = readFile(system + u'/' + base + QStringLiteral(".aff"));
        const QByteArray dic = readFile(system + u'/' + base + QStringLiteral(".dic"));
        if (kind == u"both" || (kind == u"english" && base == u"en_US")) {
            put(base + QStringLiteral(".aff"), aff);
            put(base + QStringLiteral(".dic"), dic);
        } else if (kind == u"empty") {
            put(base + QStringLiteral(".aff"), {});
            put(base + QStringLiteral(".dic"), {});
        } else if (kind == u"junk") {
            QByteArray junk(20000, Qt::Uninitialized);
            // The seed is fixed, and the generator is made anew for each language, so every run
            // tries the same bytes and a failure can be repeated.
            QRandomGenerator generator(7);
            for (char &c : junk)
                c = char(generator.bounded(256));
            put(base + QStringLiteral(".aff"), junk);
            put(base + QStringLiteral(".dic"), junk);
        } else if (kind == u"truncated") {
            // The affix file stops a third of the way in and the word list after 300 bytes, most
            // likely in the middle of a line.
            put(base + QStringLiteral(".aff"), aff.left(aff.size() / 3));
            put(base + QStringLiteral(".dic"), dic.left(300));
        } else if (kind == u"noaff") {
            put(base + QStringLiteral(".dic"), dic);
        } else if (kind == u"folders") {
            // A folder with the dictionary's name passes a test for existence but cannot be read
            // as a file.
            QVERIFY(QDir(dir.path()).mkdir(base + QStringLiteral(".aff")));
            QVERIFY(QDir(dir.path()).mkdir(base + QStringLiteral(".dic")));
        }
    }
    auto speller = std::make_shared<Speller>(dir.path());
    QCOMPARE(speller->any(), !marked.isEmpty());
    Checked c(QStringLiteral("This sentense has a mistake. Здесь ошибкка."), speller);
    QCOMPARE(markedWords(c.checker), marked);
    // With no dictionary there is nothing to wait for, so the checker must report that it is done,
    // or whoever waits for it would wait for good.
    QVERIFY(c.checker.complete());
}

// In the starting text "sentense" is at 4 to 11, the first break at 17, "ошибкка" at 22 to 28, the
// second break at 29 and "wrng" at 36 to 39. The end is 40.
void TestSpellChecker::marksFollowEdits_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<QString>("marked");

    // On "one sentense here\ntwo ошибкка\nthree wrng": the marks the edit leaves, each
    // compared with a check of the result from scratch too.
    QTest::newRow("a word before a mark") << 4 << 0 << "fine " << "sentense / ошибкка / wrng";
    QTest::newRow("a word made wrong") << 1 << 0 << "x" << "oxne|sentense / ошибкка / wrng";
    // Position 10 holds the second "s" of "sentense". Putting "c" there makes "sentence", so the
    // mark has to go.
    QTest::newRow("a mark put right") << 10 << 1 << "c" << " / ошибкка / wrng";
    // The break at 8 leaves "one sent" and "ense here". "sent" is a word, so only the second half
    // is marked, now in a paragraph of its own.
    QTest::newRow("a mark split by a break") << 8 << 0 << "\n" << " / ense / ошибкка / wrng";
    // Taking out the break at 17 makes "heretwo" from two good words. The ending "... " tells the
    // test to skip the written list, so this row rests on the comparison with a fresh check alone.
    QTest::newRow("paragraphs joined") << 17 << 1 << "" << "sentense|heretwo / ошибкка... ";
    // Removes 9 to 28, all but the break at 29, so a single edit starts in one paragraph and ends
    // in the next.
    QTest::newRow("across paragraphs") << 9 << 20 << "" << " / wrng";
    QTest::newRow("paragraphs put in") << 18 << 0 << "new lins\nand mor\n" << "sentense / lins / mor / ошибкка / wrng";
    QTest::newRow("everything replaced") << 0 << 40 << "fine" << "";
    QTest::newRow("at the very end") << 40 << 0 << " mre" << "sentense / ошибкка / wrng|mre";
}

void TestSpellChecker::marksFollowEdits()
{
    QFETCH(int, position);
    QFETCH(int, removed);
    QFETCH(QString, inserted);
    QFETCH(QString, marked);

    Checked c(QStringLiteral("one sentense here\ntwo ошибкка\nthree wrng"));
    QTextCursor cursor(&c.document);
    // characterCount() includes the separator that ends the last paragraph, so the last place a
    // cursor can stand is one less: 40 for this text. setPosition() refuses anything beyond it and
    // would leave the cursor where it was.
    cursor.setPosition(std::min(position, c.document.characterCount() - 1));
    cursor.setPosition(std::min(position + removed, c.document.characterCount() - 1), QTextCursor::KeepAnchor);
    cursor.insertText(inserted);
    c.checker.checkAll();
    QVERIFY(c.checker.complete());
    // A second checker on a copy of the final text gives the right answer with no history of
    // edits. The written list then guards against both checkers being wrong in the same way.
    Checked fresh(c.document.toPlainText());
    QCOMPARE(allMarks(c.checker), allMarks(fresh.checker));
    if (!marked.endsWith(u"... "))
        QCOMPARE(markedWords(c.checker), marked);
}

void TestSpellChecker::marksFollowRandomEdits()
{
    // Edits of every size and place, some checked between, some not: the marks always equal
    // those of a check from scratch.
    const QStringList pieces = {QStringLiteral("sentense "), QStringLiteral("good "), QStringLiteral("\n"),
                                QStringLiteral("ошибкка "), QStringLiteral("x"), QStringLiteral("wrd"), QString(),
                                QStringLiteral("мир "), QStringLiteral("\n\n"),
                                // A piece too long for an address; a word too long to check.
                                QString(120, u'q') + QStringLiteral(",wrd,") + QString(150, u'z') + QStringLiteral("@a.com"),
                                QString(200, u'w'), QStringLiteral("a@b.org ")};
    Checked c(QStringLiteral("start sentense\nзздесь ok\nend"));
    // The fixed seed makes the same 300 edits every run, so a failure at some step can be
    // reproduced.
    QRandomGenerator generator(42);
    for (int step = 0; step < 300; ++step) {
        const int length = c.document.characterCount() - 1;
        // bounded() leaves out its upper limit, so the extra one lets an edit fall at the very end
        // of the text.
        const int at = int(generator.bounded(length + 1));
        // The product runs from 0 to 10 and is 0 in 8 of 18 cases, so many edits only insert. Near
        // the end it is cut to what is left: at 28 of 30, at most 2 are removed.
        const int removed = std::min(length - at, int(generator.bounded(6)) * int(generator.bounded(3)));
        QTextCursor cursor(&c.document);
        cursor.setPosition(at);
        cursor.setPosition(at + removed, QTextCursor::KeepAnchor);
        // About one step in eight changes the weight of the letters and not the text. The document
        // reports that as a change too, and the marks must come through it unaltered.
        if (generator.bounded(8) == 0) {
            QTextCharFormat bold;
            bold.setFontWeight(QFont::Bold);
            cursor.mergeCharFormat(bold);
        } else {
            cursor.insertText(pieces[int(generator.bounded(int(pieces.size())))]);
        }
        // Checking about one step in three lets several edits pile up unchecked in between. The
        // last step is always checked, so no edit goes without a comparison.
        if (generator.bounded(3) == 0 || step == 299) {
            c.checker.checkAll();
            Checked fresh(c.document.toPlainText());
            QCOMPARE(allMarks(c.checker), allMarks(fresh.checker));
        }
    }
}

void TestSpellChecker::wordBeingTypedIsNotMarked()
{
    Checked c(QStringLiteral("This is "));
    QTextCursor cursor(&c.document);
    cursor.movePosition(QTextCursor::End);
    // The editor reports the caret after each change, as typing does.
    const auto type = [&](const QString &text) {
        // The caret is reported before the check, since the checker uses it to tell which word is
        // still being typed.
        for (QChar ch : text) {
            cursor.insertText(QString(ch));
            c.checker.setCaret(cursor.position());
            c.checker.checkAll();
        }
    };
    // The word fills 8 to 15 and the caret stands at 16, right behind it, which still counts as
    // being in the word.
    type(QStringLiteral("sentense"));
    QCOMPARE(markedWords(c.checker), QString());
    cursor.movePosition(QTextCursor::Left);
    c.checker.setCaret(cursor.position()); // moving within the word: still being typed
    QCOMPARE(markedWords(c.checker), QString());
    cursor.movePosition(QTextCursor::End);
    c.checker.setCaret(cursor.position());
    // Made only now, so that it records the signals of the space alone and not those of the typing
    // before it.
    QSignalSpy changed(&c.checker, &DocumentChecker::marksChanged);
    type(QStringLiteral(" "));
    QCOMPARE(markedWords(c.checker), QStringLiteral("sentense"));
    QVERIFY(!changed.isEmpty());

    // Backspacing into a marked word edits it: unmarked until the caret leaves it.
    cursor.deletePreviousChar();
    // The first deletion took the space and this one takes the last "e", leaving "sentens" with
    // the caret at 15, its end.
    cursor.deletePreviousChar();
    c.checker.setCaret(cursor.position());
    c.checker.checkAll();
    QCOMPARE(markedWords(c.checker), QString());
    // A click elsewhere leaves the word.
    c.checker.setCaret(0);
    // There is no checkAll() in between: moving the caret away has to bring the mark out by
    // itself.
    QCOMPARE(markedWords(c.checker), QStringLiteral("sentens"));
    // Coming back to a marked word without changing it shows it marked.
    c.checker.setCaret(10);
    QCOMPARE(markedWords(c.checker), QStringLiteral("sentens"));
}

void TestSpellChecker::ignoreAllForTheRun()
{
    // A Speller of its own, because the shared one would keep "sentense" ignored for the tests
    // that follow and expect it marked.
    auto speller = std::make_shared<Speller>();
    Checked c(QStringLiteral("sentense and sentense\nошибкка Sentense"), speller);
    QSignalSpy changed(&c.checker, &DocumentChecker::marksChanged);
    c.checker.ignoreAll(QStringLiteral("sentense"));
    // Ignoring goes by the exact letters, so "Sentense" with a capital keeps its mark.
    QCOMPARE(markedWords(c.checker), QStringLiteral(" / ошибкка|Sentense"));
    // Two marks went, but listeners are told once.
    QCOMPARE(changed.size(), 1);
    // New text, and other documents of the run, do not mark it either.
    QTextCursor(&c.document).insertText(QStringLiteral("sentense "));
    c.checker.checkAll();
    QCOMPARE(markedWords(c.checker), QStringLiteral(" / ошибкка|Sentense"));
    // Another document and another checker, with only the Speller in common, show that the ignored
    // word is kept there.
    Checked other(QStringLiteral("sentense"), speller);
    QCOMPARE(markedWords(other.checker), QString());
}

void TestSpellChecker::offForgetsEverythingOnChecksAgain()
{
    Checked c(QStringLiteral("This sentense\nЗдесь ошибкка."));
    QSignalSpy changed(&c.checker, &DocumentChecker::marksChanged);
    // Turning checking off clears the marks at once with a single signal, and the checker counts
    // as complete because it has no work left.
    c.checker.setEnabled(false);
    QCOMPARE(markedWords(c.checker), QString());
    QCOMPARE(changed.size(), 1);
    QVERIFY(c.checker.complete());
    QTextCursor(&c.document).insertText(QStringLiteral("wrng "));
    QVERIFY(!c.checker.markAt(1));
    c.checker.setEnabled(true);
    c.checker.checkAll();
    // "wrng" was put in while checking was off, so turning it on has to go over the whole text and
    // not only the edits made since.
    QCOMPARE(markedWords(c.checker), QStringLiteral("wrng|sentense / ошибкка"));
    c.checker.setDocument(nullptr);
    QVERIFY(c.checker.complete());
}

void TestSpellChecker::shownParagraphsFirstThenTheRestInSlices()
{
    QTextDocument document;
    QString text;
    // Every line ends in a break, so the blocks run from 0 to 20000 and the last is empty. Block
    // 19999 is the last with text.
    for (int i = 0; i < 20000; ++i)
        text += QStringLiteral("paragraph %1 of the document with wrng words and ошибкка too\n").arg(i);
    document.setPlainText(text);
    // Checked is not used here, because its checkAll() would finish everything at once and leave
    // nothing to do in slices.
    DocumentChecker checker;
    checker.setSpeller(systemSpeller());
    checker.setDocument(&document);
    checker.setVisibleBlocks(15000, 15020);
    QSignalSpy changed(&checker, &DocumentChecker::marksChanged);
    // Runs the event loop until the first change is reported. By then the visible paragraphs must
    // have their two marks each, while block 19999 is still untouched and the checker not
    // complete.
    QVERIFY(changed.wait());
    QCOMPARE(checker.marks(document.findBlockByNumber(15020)).size(), std::size_t(2));
    QVERIFY(checker.marks(document.findBlockByNumber(19999)).empty());
    QVERIFY(!checker.complete());
    QTRY_VERIFY_WITH_TIMEOUT(checker.complete(), 60000);
    QCOMPARE(checker.marks(document.findBlockByNumber(19999)).size(), std::size_t(2));
    QCOMPARE(checker.marks(document.findBlockByNumber(0)).size(), std::size_t(2));
}

void TestSpellChecker::markAndLanguageAtAPosition()
{
    Checked c(QStringLiteral("42 sentense\nошибкка b"));
    // "sentense" takes up 3 to 10. Unlike marks(), which counts within a paragraph, markAt()
    // answers in document positions: the word that opens the second paragraph starts at 12, not 0.
    const auto mark = c.checker.markAt(6);
    QVERIFY(mark);
    QCOMPARE(mark->start, 3);
    QCOMPARE(mark->length, 8);
    QVERIFY(c.checker.markAt(11)); // just after the word
    QVERIFY(!c.checker.markAt(0));
    QCOMPARE(c.checker.markAt(12)->start, 12);
    QCOMPARE(c.checker.languageAt(6), Language::English);
    QCOMPARE(c.checker.languageAt(14), Language::Russian);
    // Position 1 is inside the number, which has no script to tell a language by.
    QCOMPARE(c.checker.languageAt(1), Language::None);
}

// Supplies main() and the application object whose event loop the waiting tests run. The include
// below it is needed because a Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestSpellChecker)
#include "tst_spellchecker.moc"
