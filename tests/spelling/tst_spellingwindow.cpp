// Spelling in the main window: the marks on screen and nowhere else, the context menu's
// corrections and edit commands, and View > Check Spelling.
#include "main_window/MenuPositions.h"
#include "main_window/Unit1.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "spelling/EditorSpelling.h"
#include "tests/common/ScriptedDialogs.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <memory>

namespace {

// Pure red passes. Black text fails on the red limit, white paper on the green and blue ones, and
// so does pale pink such as 255, 128, 128, so only strong red counts.
bool reddish(QRgb c)
{
    return qRed(c) > 180 && qGreen(c) < 110 && qBlue(c) < 110;
}

// Red pixels in the rectangle of the image.
int redPixels(const QImage &image, const QRect &rect)
{
    int n = 0;
    // The rectangle may reach past the image, as wordRect() adds room below the line, and pixel()
    // must not be asked for a point outside. QRect's right and bottom are inside the rectangle,
    // hence the <= in the loops.
    const QRect r = rect & image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += reddish(image.pixel(x, y));
    return n;
}

// The checked state of a menu item as a screen reader reads it.
bool readsChecked(QMenu *menu, int position)
{
    // An item that cannot be found reads as not checked, so a test for "not checked" means
    // something only after the same position has read as checked.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(menu);
    QAccessibleInterface *item = iface ? iface->child(position) : nullptr;
    return item && item->state().checked;
}

QString actionTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *a : menu->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts.join(u'|');
}

} // namespace

// Every test gets a new main window from init() and loses it in cleanup(), so text, caret and menu
// state do not carry over. Ignored words do.
class TestSpellingWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void marksShowUnderTheWrongWordsOnly();
    void typedWordMarkedOnceTheCaretLeavesIt();
    void correctionReplacesAsTypingWould_data();
    void correctionReplacesAsTypingWould();
    void ignoreAllFromTheMenu();
    void elsewhereTheEditCommands();
    void checkSpellingOffAndOn();
    void marksStayOutOfFilesClipboardAndPrintout();
    void openedFileIsCheckedByItsLanguages();

private:
    void type(const QString &text);
    // Waits until every paragraph is checked.
    void checked();
    QRect wordRect(int position, int length) const;
    // Grabs what the editor paints, marks included. Its coordinates are those of the viewport, the
    // same as wordRect() uses.
    QImage screen() const { return m_form->memo1->viewport()->grab().toImage(); }
    spelling::DocumentChecker &checker() const { return m_form->Spelling()->checker(); }

    // Declared before the form so that it is destroyed after it, the order cleanup() also follows.
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<TForm1> m_form;
};

void TestSpellingWindow::initTestCase()
{
    plat::initApplication();
}

void TestSpellingWindow::init()
{
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_form = std::make_unique<TForm1>();
    // Form1 does not own the window. It is set once the window exists and cleared by cleanup()
    // after the window is gone, so it does not dangle between tests.
    Form1 = m_form.get();
    m_form->resize(640, 480);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    // Without this a test could look before there are dictionaries to check with, and those that
    // expect no marks would pass for the wrong reason.
    m_form->Spelling()->waitForDictionaries();
    m_form->memo1->setFocus();
}

void TestSpellingWindow::cleanup()
{
    m_form->memo1->setModified(false);
    m_form.reset();
    Form1 = nullptr;
    m_dialogs.reset();
}

void TestSpellingWindow::type(const QString &text)
{
    // Key by key, as typing does; QTest's own clicks know ASCII letters only.
    for (QChar c : text) {
        // The letter travels in the event's text, so Cyrillic needs no key code of its own.
        // sendEvent() handles each event before it returns, which is why both can live on the
        // stack and the text is complete when type() ends.
        QKeyEvent press(QEvent::KeyPress, c == u' ' ? Qt::Key_Space : Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, c == u' ' ? Qt::Key_Space : Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(m_form->memo1, &press);
        QApplication::sendEvent(m_form->memo1, &release);
    }
}

void TestSpellingWindow::checked()
{
    // Runs the event loop while it waits, which the checker needs to get on with its slices.
    QTRY_VERIFY(checker().complete());
    QApplication::processEvents(); // the repaint the last slice asked for
}

QRect TestSpellingWindow::wordRect(int position, int length) const
{
    // A cursor of its own, so measuring does not move the caret, which would change what counts as
    // the word being typed.
    QTextCursor c(m_form->memo1->document());
    c.setPosition(position);
    const QRect start = m_form->memo1->cursorRect(c);
    c.setPosition(position + length);
    const QRect end = m_form->memo1->cursorRect(c);
    // Spans from the caret's place before the word to its place after it, with 4 pixels more below
    // for the wave. This holds only for a word that lies on a single line.
    return QRect(start.topLeft(), QPoint(end.right(), end.bottom() + 4));
}

void TestSpellingWindow::marksShowUnderTheWrongWordsOnly()
{
    // The full stop comes after "ошибкка", so the caret at 43 is clear of the word and does not
    // hold its mark back.
    type(QStringLiteral("This sentense has a mistake. Здесь ошибкка."));
    checked();
    // One image serves all five checks, so marked and unmarked words are compared as painted at
    // the same moment.
    const QImage image = screen();
    QVERIFY(redPixels(image, wordRect(5, 8)) > 10);   // sentense
    QVERIFY(redPixels(image, wordRect(35, 7)) > 10);  // ошибкка
    QCOMPARE(redPixels(image, wordRect(0, 4)), 0);    // This
    QCOMPARE(redPixels(image, wordRect(14, 14)), 0);  // has a mistake
    QCOMPARE(redPixels(image, wordRect(29, 5)), 0);   // Здесь
}

void TestSpellingWindow::typedWordMarkedOnceTheCaretLeavesIt()
{
    type(QStringLiteral("A sentense"));
    checked();
    // The caret at 10 touches the end of the word, which fills 2 to 9. The marks and the pixels
    // are both looked at, as either could be wrong alone.
    QVERIFY(checker().marks(m_form->memo1->document()->firstBlock()).empty());
    QCOMPARE(redPixels(screen(), wordRect(2, 8)), 0);
    type(QStringLiteral(" "));
    checked();
    QCOMPARE(checker().marks(m_form->memo1->document()->firstBlock()).size(), std::size_t(1));
    QVERIFY(redPixels(screen(), wordRect(2, 8)) > 10);
}

// "at" is a position inside the wrong word: 7 lies within "sentense" at 5 to 12, 8 within
// "ошибкка" at 6 to 12, and 4 within "recieve" at 2 to 8.
void TestSpellingWindow::correctionReplacesAsTypingWould_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("at");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QString>("corrected");

    QTest::newRow("English") << QStringLiteral("This sentense has a mistake.") << 7 << false
                             << QStringLiteral("This sentence has a mistake.");
    QTest::newRow("Russian") << QStringLiteral("Здесь ошибкка.") << 8 << false << QStringLiteral("Здесь ошибка.");
    QTest::newRow("a bold word stays bold") << QStringLiteral("a recieve b") << 4 << true
                                            << QStringLiteral("a receive b");
}

void TestSpellingWindow::correctionReplacesAsTypingWould()
{
    QFETCH(QString, text);
    QFETCH(int, at);
    QFETCH(bool, bold);
    QFETCH(QString, corrected);

    plat::TRichEdit *memo = m_form->memo1;
    type(text);
    // Asks again each time, because the marks change with the text and an earlier answer would not
    // hold after an edit.
    const auto mark = [&] { return checker().markAt(at); };
    if (bold) {
        checked();
        QTextCursor c(memo->document());
        c.setPosition(mark()->start);
        c.setPosition(mark()->start + mark()->length, QTextCursor::KeepAnchor);
        QTextCharFormat f;
        f.setFontWeight(QFont::Bold);
        c.mergeCharFormat(f);
    }
    // Puts the caret away from the wrong word, so that finding it behind the correction later
    // shows that the correction moved it.
    memo->moveCursor(QTextCursor::Start);
    checked();
    QVERIFY(mark());
    // Typing has set the flag. Cleared here, it tells later whether the correction set it.
    memo->setModified(false);

    std::unique_ptr<QMenu> menu(m_form->memo1ContextPopup(at));
    QVERIFY(menu);
    // At the least one suggestion, the line and Ignore All.
    QVERIFY(menu->actions().size() >= 3);
    QVERIFY(menu->actions().size() <= 7); // five suggestions, a line, Ignore All
    QCOMPARE(menu->actions().last()->text(), QStringLiteral("Ignore All"));
    // Both are taken before the item runs, since the mark is gone afterwards. In the English row
    // the start is 5 and "sentence" has 8 letters, so the caret must end at 13.
    const int start = mark()->start;
    const QString suggestion = menu->actions().first()->text();
    menu->actions().first()->trigger();
    QCOMPARE(memo->document()->toPlainText(), corrected);
    QVERIFY(memo->Modified());
    QCOMPARE(memo->textCursor().position(), start + int(suggestion.size()));
    checked();
    QVERIFY(!mark());
    QTextCursor c(memo->document());
    // A cursor reports the format of the character before it, so start + 1 reads the first letter
    // of the replacement.
    c.setPosition(start + 1);
    QCOMPARE(c.charFormat().fontWeight() >= QFont::Bold, bold);
    // One undo step takes the correction back.
    memo->Undo();
    QCOMPARE(memo->document()->toPlainText(), text);
}

void TestSpellingWindow::ignoreAllFromTheMenu()
{
    // The words ignored stay so for the run, the other tests' windows too.
    type(QStringLiteral("zorbl and zorbl, sentense"));
    // The caret was right behind "sentense", which would have kept that word unmarked as still
    // being typed.
    m_form->memo1->moveCursor(QTextCursor::Start);
    checked();
    std::unique_ptr<QMenu> menu(m_form->memo1ContextPopup(1));
    QVERIFY(menu);
    menu->actions().last()->trigger();
    checked();
    // "zorbl" stands at 0 and at 10, so both places lose their mark through one command.
    // "sentense" at 17 keeps its own.
    QVERIFY(!checker().markAt(1));
    QVERIFY(!checker().markAt(11));
    QVERIFY(checker().markAt(17));
    QCOMPARE(m_form->memo1->document()->toPlainText(), QStringLiteral("zorbl and zorbl, sentense"));
}

void TestSpellingWindow::elsewhereTheEditCommands()
{
    type(QStringLiteral("fine words sentense"));
    checked();
    // Position 1 is in "fine", which is spelt correctly, so there are no corrections to offer.
    std::unique_ptr<QMenu> menu(m_form->memo1ContextPopup(1));
    QVERIFY(menu);
    QCOMPARE(actionTexts(menu.get()), QStringLiteral("Cut|Copy|Paste|Select all"));
    // Select all runs as the Edit menu's item does.
    menu->actions().last()->trigger();
    QCOMPARE(m_form->memo1->SelLength(), m_form->memo1->GetTextLen());
    // The unnamed pointer keeps the menu alive to the end of the statement, so the action has
    // finished before its menu is deleted.
    std::unique_ptr<QMenu>(m_form->memo1ContextPopup(1))->actions().at(1)->trigger(); // Copy
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("fine words sentense"));
    // Drops the selection and puts the caret at 5. The menu is then opened at position 1, yet the
    // text goes in at 5: asking for the menu does not move the caret.
    m_form->memo1->setSelStart(5);
    std::unique_ptr<QMenu>(m_form->memo1ContextPopup(1))->actions().at(2)->trigger(); // Paste
    QCOMPARE(m_form->memo1->document()->toPlainText(), QStringLiteral("fine fine words sentensewords sentense"));
}

void TestSpellingWindow::checkSpellingOffAndOn()
{
    QCOMPARE(MenuItemAt(m_form->MainMenu1, menupos::CheckSpelling), m_form->CheckSpelling1);
    QCOMPARE(m_form->View1->actions().last(), m_form->CheckSpelling1);
    QCOMPARE(m_form->CheckSpelling1->text(), QStringLiteral("Check Spelling"));
    QCOMPARE(plat::ImageIndex(m_form->CheckSpelling1), plat::CheckImage);
    // Position 2 is the third entry of the View menu. Reading it as checked here gives weight to
    // the "not checked" further down.
    QVERIFY(readsChecked(m_form->View1, 2));

    type(QStringLiteral("one sentense "));
    checked();
    // Measured once and used to the end, as later typing comes after the word and does not shift
    // it.
    const QRect word = wordRect(4, 8);
    QVERIFY(redPixels(screen(), word) > 10);
    plat::RunMenuItem(m_form->CheckSpelling1);
    QCOMPARE(plat::ImageIndex(m_form->CheckSpelling1), -1);
    QVERIFY(!readsChecked(m_form->View1, 2));
    QApplication::processEvents();
    QCOMPARE(redPixels(screen(), word), 0);
    QVERIFY(!checker().markAt(5));
    QVERIFY(checker().complete()); // no work left running
    // Typed while checking is off, so the checker must stay complete and not take up the new
    // words.
    type(QStringLiteral("more wrng "));
    QVERIFY(checker().complete());

    plat::RunMenuItem(m_form->CheckSpelling1);
    QCOMPARE(plat::ImageIndex(m_form->CheckSpelling1), plat::CheckImage);
    checked();
    QVERIFY(redPixels(screen(), word) > 10);
    // "wrng" is at 18 to 21, typed while checking was off, and is found once it is on again.
    QVERIFY(checker().markAt(19));
}

void TestSpellingWindow::marksStayOutOfFilesClipboardAndPrintout()
{
    type(QStringLiteral("This sentense has a mistake. Здесь ошибкка."));
    m_form->memo1->moveCursor(QTextCursor::Start);
    checked();
    // Makes sure there are marks to begin with. Without them the outputs would be equal whatever
    // saving and copying do.
    QVERIFY(checker().markAt(6));
    QTemporaryDir dir;
    plat::TRichEdit *memo = m_form->memo1;

    // Saved, copied and printed with the marks on, then again with checking off: the same.
    const auto outputs = [&](const QString &tag) {
        const QString file = dir.filePath(tag + QStringLiteral(".rtf"));
        memo->Lines().SaveToFile(file);
        QFile saved(file);
        saved.open(QIODevice::ReadOnly);
        memo->SelectAll();
        memo->CopyToClipboard();
        const QMimeData *clip = QApplication::clipboard()->mimeData();
        // Latin-1 turns each byte into one character, so no difference between the files is lost.
        // The clipboard data may be binary and goes in as Base64.
        QStringList parts{QString::fromLatin1(saved.readAll())};
        for (const QString &format : clip->formats())
            parts << format + u':' + QString::fromLatin1(clip->data(format).toBase64());
        // Drops the selection, so the second run starts from the same state as the first.
        memo->setSelStart(0);
        return parts;
    };
    const QStringList on = outputs(QStringLiteral("on"));
    plat::RunMenuItem(m_form->CheckSpelling1);
    const QStringList off = outputs(QStringLiteral("off"));
    QCOMPARE(on, off);
    // Checking goes back on before printing, as a printout made without marks would prove nothing.
    plat::RunMenuItem(m_form->CheckSpelling1);
    checked();

    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty(), "pdftoppm is missing: run scripts/setup.sh");
    QPrinter &printer = plat::Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    printer.setOutputFileName(pdf);
    // The answer has to be ready before the command runs, since the print dialog is asked for
    // during trigger().
    m_dialogs->answerPrint(true);
    m_form->Print1->trigger();
    QProcess raster;
    // With -singlefile the first page is written as page.png, without a page number in the name.
    // 100 dots per inch is enough to find both text and color.
    raster.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"),
                                              QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("page"))});
    QVERIFY(raster.waitForFinished(60000));
    const QImage page(dir.filePath(QStringLiteral("page.png")));
    // An image that failed to load has no pixels and so no red ones, and would pass the next
    // check.
    QVERIFY(!page.isNull());
    QCOMPARE(redPixels(page, page.rect()), 0);
    // The printout has the text, so a red wave would have been under it.
    int dark = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            dark += qGray(page.pixel(x, y)) < 100;
    // A blank page would have no red either, so the text itself has to be found.
    QVERIFY(dark > 100);
    QVERIFY(memo->Modified()); // typed, not changed by the checking
}

void TestSpellingWindow::openedFileIsCheckedByItsLanguages()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("langs.rtf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Loaded, the text has "Beispiel" at 0 to 7, "sentense" at 9 to 16, the two escaped characters
    // at 18 and 19, and "wrng" at 21 to 24.
    file.write("{\\rtf1\\ansi {\\lang1031 Beispiel} sentense {\\lang1033 \\'e0\\'e1} {\\lang1049 wrng}}");
    file.close();
    m_form->memo1->Lines().LoadFromFile(path);
    checked();
    QVERIFY(!checker().markAt(2));   // German: no dictionary
    QVERIFY(checker().markAt(11));   // sentense, by its script
    // 25 is just after "wrng", which still counts as on the word.
    QVERIFY(checker().markAt(25));   // Latin tagged Russian: by its script
    // Checking must not count as editing: after loading and marking, the document is unmodified
    // and there is nothing to undo.
    QVERIFY(!m_form->memo1->Modified());
    QVERIFY(!m_form->memo1->document()->isUndoAvailable());
}

QTEST_MAIN(TestSpellingWindow)
#include "tst_spellingwindow.moc"
