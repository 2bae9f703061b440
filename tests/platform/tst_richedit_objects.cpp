// Pictures, links, fields, notes and comments in the control: a picture as one position,
// typing beside them, deleting a note's mark, tooltips, Ctrl+click on links, and the
// clipboard's RTF, HTML and images.

#include "tst_richedit_fixture.h"

#include "rtf/Objects.h"
#include "rtf/Rtf.h"
#include "tests/common/ScriptedDialogs.h"
#include "tests/rtf/ObjectDescription.h"

#include <QBuffer>
#include <QClipboard>
#include <QDesktopServices>
#include <QHelpEvent>
#include <QImageWriter>
#include <QMimeData>
#include <QTemporaryDir>
#include <QToolTip>

using namespace richedit_test;
using objects_test::describe;

namespace {

// Runs pictures, links, fields, notes and comments through the editor by keyboard, mouse and
// clipboard and compares the outcome with a textual description of the document. The small helpers
// build an RTF body around one generated PNG, and editorOf loads it through a temporary file, so
// the reader takes part in most tests. Others begin with a plain editor and a prepared clipboard.
// The clipboard, the tooltip and the desktop's URL handlers are shared by the whole process, so
// the tests that use them put their own content or handlers in place first.
QByteArray pngOf(const QImage &image)
{
    return rtf::pictureOfImage(image).data;
}

QByteArray redPng()
{
    QImage image(10, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    return pngOf(image);
}

// The goal size is 300 by 300 twips while the image is 10 by 20 pixels. The proportions differ, so
// a test can tell a kept goal size from one worked out anew from the pixels.
QByteArray pictRtf()
{
    return "{\\pict\\pngblip\\picwgoal300\\pichgoal300 " + redPng().toHex() + "}";
}

// The space after \fs24 ends that control word, so a body starting with a digit or a letter is not
// read as part of it.
QByteArray doc(const QByteArray &body)
{
    return "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 " + body + "}";
}

// An editor holding the RTF as if read from a file.
std::unique_ptr<TRichEdit> editorOf(const QByteArray &rtf)
{
    auto edit = makeEditor(QString(), 0, 0, true);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("in.rtf"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(rtf);
    // Closing writes out what QFile still buffers, and it has to happen before the editor opens
    // the same path. The directory is removed when this function returns, so the editor lives on
    // without its file.
    file.close();
    edit->Lines().LoadFromFile(path);
    edit->finishLayout();
    return edit;
}

// Records the addresses the desktop is asked to open, for every scheme a link may name.
class Opener : public QObject
{
    Q_OBJECT
public:
    // While this object lives, the listed schemes go to its open slot instead of to a browser or
    // another program. The slot is called by name, which is why the class needs Q_OBJECT and open
    // must be a slot.
    Opener()
    {
        for (const char *scheme : {"http", "https", "mailto", "file", "ftp", "javascript"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "open");
    }
    // The handlers are registered for the whole process, so they are taken out here before the
    // object is gone. The list must match the constructor's, or a scheme would keep pointing at a
    // destroyed object.
    ~Opener() override
    {
        for (const char *scheme : {"http", "https", "mailto", "file", "ftp", "javascript"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened << url; }
};

// The middle of the character at an editor position, in the viewport.
QPoint pointOf(TRichEdit &edit, int position)
{
    // The caret is placed on both sides of the character and the middle of the two is taken, which
    // works while both positions are on one display line. The caret is left at position + 1, so a
    // caller that cares where it stands must set it afterwards.
    edit.setSelStart(position);
    const QRect caret = edit.cursorRect();
    edit.setSelStart(position + 1);
    const QRect next = edit.cursorRect();
    return QPoint((caret.left() + next.left()) / 2, caret.center().y());
}

// The help event is sent straight to the viewport rather than waiting for the mouse to rest there.
// sendEvent returns after the event has been handled, so the tip can be read at once. No visible
// tip gives an empty string, which is what the plain text row expects.
QString tipAt(TRichEdit &edit, int position)
{
    const QPoint at = pointOf(edit, position);
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, at, edit.viewport()->mapToGlobal(at));
    QApplication::sendEvent(edit.viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

} // namespace

class TestRichEditObjects : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { plat::initApplication(); }

    void pictureIsOnePosition();
    void typingBesideObjects_data();
    void typingBesideObjects();
    void deletingTheMarkDeletesItsNote();
    void aNewDocumentHoldsNoneOfTheLast();
    void tooltips_data();
    void tooltips();
    void ctrlClickOpensWebAndMailLinksOnly_data();
    void ctrlClickOpensWebAndMailLinksOnly();
    void copyOffersHtmlWithPicturesAndLinks();
    void pasteHtmlLoadsNothingItNames();
    void pasteBareImage_data();
    void pasteBareImage();
};

void TestRichEditObjects::pictureIsOnePosition()
{
    auto edit = editorOf(doc("a" + pictRtf() + "b"));
    QCOMPARE(edit->GetTextLen(), 3);
    // The caret stops before and after it.
    edit->setSelStart(0);
    for (int expected : {1, 2, 3}) {
        QTest::keyClick(edit.get(), Qt::Key_Right);
        QCOMPARE(edit->SelStart(), expected);
    }
    // This description is what Undo must bring back, picture data and goal size included, and not
    // just the text length.
    const QString before = describe(*edit->document());
    // Selected, copied, deleted, undone, pasted.
    edit->setSelStart(1);
    edit->setSelLength(1);
    edit->CopyToClipboard();
    QTest::keyClick(edit.get(), Qt::Key_Delete);
    QCOMPARE(edit->GetTextBuf(), QStringLiteral("ab"));
    edit->Undo();
    QCOMPARE(describe(*edit->document()), before);
    edit->setSelStart(3);
    edit->PasteFromClipboard();
    // Each of the two place markers occurs twice and arg fills both occurrences, so the pasted
    // picture must have the same size, hash and goal as the first.
    QCOMPARE(describe(*edit->document()), QStringLiteral("a[picture pngblip %1 bytes %2 goal 300x300]b[picture pngblip %1 bytes %2 goal 300x300]")
                                              .arg(redPng().size()).arg(objects_test::sha256(redPng()).left(8)));
}

// In the expected text an object's description stands in braces behind the characters that carry
// it, and a kept group in front of its character. A typed x must therefore land outside the
// braces, except inside a link: at caret 1 in go it gives gxo, all of it still linked, while at
// caret 2 it stays out.
void TestRichEditObjects::typingBesideObjects_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("expected");
    const QString picture = QStringLiteral("[picture pngblip %1 bytes %2 goal 300x300]").arg(redPng().size()).arg(objects_test::sha256(redPng()).left(8));
    QTest::newRow("after a picture") << doc("a" + pictRtf() + "b") << 2 << "a" + picture + "xb";
    QTest::newRow("after a note's mark") << doc("a{\\chftn}{\\footnote n}") << 2 << "a1{number; footnote n}x";
    QTest::newRow("inside a link") << doc("{\\field{\\*\\fldinst HYPERLINK \"http://a.example/\"}{\\fldrslt go}}")
                                   << 1 << "gxo{field 1 HYPERLINK \"http://a.example/\"; link http://a.example/}";
    QTest::newRow("at a link's end") << doc("{\\field{\\*\\fldinst HYPERLINK \"http://a.example/\"}{\\fldrslt go}}")
                                     << 2 << "go{field 1 HYPERLINK \"http://a.example/\"; link http://a.example/}x";
    QTest::newRow("after a character a group is kept before") << doc("{\\*\\bkmkstart b}yz") << 1
                                                              << "{kept {\\*\\bkmkstart b}}yxz";
}

void TestRichEditObjects::typingBesideObjects()
{
    QFETCH(QByteArray, rtf);
    QFETCH(int, caret);
    QFETCH(QString, expected);
    auto edit = editorOf(rtf);
    edit->setSelStart(caret);
    QTest::keyClick(edit.get(), Qt::Key_X);
    QCOMPARE(describe(*edit->document()), expected);
    // A new paragraph there takes nothing of them either.
    QTest::keyClick(edit.get(), Qt::Key_Return);
    QTest::keyClick(edit.get(), Qt::Key_Y);
    // With no selection, charFormat is that of the character before the caret, here the y just
    // typed. A link is allowed because in the row inside a link the new paragraph splits the link
    // and y is still part of it.
    QVERIFY(!rtf::hasAttachments(edit->textCursor().charFormat()) || edit->textCursor().charFormat().isAnchor());
}

void TestRichEditObjects::deletingTheMarkDeletesItsNote()
{
    auto edit = editorOf(doc("a{\\super\\chftn}{\\footnote the note}b"));
    const QString before = describe(*edit->document());
    QCOMPARE(before, QStringLiteral("a1{number; footnote the note}b"));
    // The mark takes one position although it stands for a whole note, so position 2 is just
    // behind it and one Backspace removes both. A single Undo must then restore mark and note
    // together.
    edit->setSelStart(2);
    QTest::keyClick(edit.get(), Qt::Key_Backspace);
    QCOMPARE(describe(*edit->document()), QStringLiteral("ab"));
    QVERIFY(!rtf::writeRtf(edit->document()).contains("footnote"));
    edit->Undo();
    QCOMPARE(describe(*edit->document()), before);
}

void TestRichEditObjects::aNewDocumentHoldsNoneOfTheLast()
{
    // Headers, the information and the document's kept groups belong to the file read.
    auto edit = editorOf(doc("{\\info{\\title T}}{\\header head}{\\*\\userprops x}body"));
    // Shows that the header was read and would be written. Without this, the checks after Clear
    // would also pass if the reader had dropped it.
    QVERIFY(rtf::writeRtf(edit->document()).contains("{\\header "));
    edit->Lines().Clear();
    const QByteArray written = rtf::writeRtf(edit->document());
    QVERIFY2(!written.contains("header") && !written.contains("info") && !written.contains("userprops"), written.constData());
}

// Positions count the visible characters, and a note's or comment's mark is one of them: in the
// comment row x is 0 and the mark 1. The commented range is asked at 2, inside the word and away
// from the mark, and has to give the same kind of tip.
void TestRichEditObjects::tooltips_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("tip");
    QTest::newRow("web link") << doc("{\\field{\\*\\fldinst HYPERLINK \"https://a.example/\"}{\\fldrslt link}}") << 1
                              << "https://a.example/\nCtrl+click to open the link";
    QTest::newRow("link to a file") << doc("{\\field{\\*\\fldinst HYPERLINK \"notes.doc\"}{\\fldrslt link}}") << 1
                                    << "notes.doc";
    // The RTF has two spaces after PAGE and an escaped backslash; the tip shows one space and one
    // backslash.
    QTest::newRow("field") << doc("{\\field{\\*\\fldinst PAGE  \\\\* MERGEFORMAT}{\\fldrslt 12}}") << 0
                           << "Field: PAGE \\* MERGEFORMAT";
    // The note repeats its own number at its start, and the tip leaves that out together with the
    // space behind it.
    QTest::newRow("footnote's mark") << doc("a{\\super\\chftn}{\\footnote\\pard{\\super\\chftn} The note.}") << 1
                                     << "Footnote: The note.";
    QTest::newRow("comment") << doc("x{\\*\\atnid JD}{\\*\\atnauthor Jane}\\chatn{\\*\\annotation remark}y") << 1
                             << "Comment by Jane (JD): remark";
    QTest::newRow("commented range")
        << doc("{\\*\\atrfstart 7}word{\\*\\atrfend 7}{\\*\\atnauthor Jane}\\chatn{\\*\\annotation{\\*\\atnref 7}remark}") << 2
        << "Comment by Jane: remark";
    // The size shown is that of the image in pixels, not the goal size of 300 by 300 given in the
    // RTF.
    QTest::newRow("picture") << doc(pictRtf()) << 0 << "PNG picture, 10 × 20 pixels";
    QTest::newRow("plain text") << doc("plain") << 2 << "";
}

void TestRichEditObjects::tooltips()
{
    QFETCH(QByteArray, rtf);
    QFETCH(int, position);
    QFETCH(QString, tip);
    auto edit = editorOf(rtf);
    QCOMPARE(tipAt(*edit, position), tip);
}

void TestRichEditObjects::ctrlClickOpensWebAndMailLinksOnly_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<bool>("opened");
    QTest::newRow("https") << "https://a.example/x?y=1" << true << true;
    QTest::newRow("http") << "http://a.example/" << true << true;
    QTest::newRow("mail") << "mailto:someone@a.example" << true << true;
    QTest::newRow("a click without Ctrl") << "https://a.example/" << false << false;
    QTest::newRow("a local program") << "file:///usr/bin/xterm" << true << false;
    // The doubled backslashes are there for the RTF, in which a single one would start a control
    // word.
    QTest::newRow("a relative file") << "..\\\\..\\\\report.doc" << true << false;
    QTest::newRow("a place in the document") << "#mark" << true << false;
    QTest::newRow("another scheme") << "javascript:alert(1)" << true << false;
}

void TestRichEditObjects::ctrlClickOpensWebAndMailLinksOnly()
{
    QFETCH(QString, target);
    QFETCH(bool, ctrl);
    QFETCH(bool, opened);
    ScriptedDialogs dialogs;
    Opener opener;
    auto edit = editorOf(doc("x{\\field{\\*\\fldinst HYPERLINK \"" + target.toUtf8() + "\"}{\\fldrslt link}}y"));
    // In the text the x is 0 and the link runs from 1 to 4, so 2 is a character well inside it.
    const QPoint at = pointOf(*edit, 2);
    // pointOf has left the caret at 3. It goes back to 0 so that the last check can tell whether
    // the click moved it: with Ctrl it must stay, whether the link is opened or refused.
    edit->setSelStart(0);
    QTest::mouseClick(edit->viewport(), Qt::LeftButton, ctrl ? Qt::ControlModifier : Qt::NoModifier, at);
    QCOMPARE(opener.opened.size(), opened ? 1 : 0);
    if (opened)
        QCOMPARE(opener.opened.first(), QUrl(target));
    // A refused link beeps; a plain click only puts the caret there.
    QCOMPARE(dialogs.beeps(), ctrl && !opened ? 1 : 0);
    QCOMPARE(edit->SelStart() == 0, ctrl);
}

void TestRichEditObjects::copyOffersHtmlWithPicturesAndLinks()
{
    auto edit = editorOf(doc("a" + pictRtf() + "{\\field{\\*\\fldinst HYPERLINK \"https://a.example/\"}{\\fldrslt {\\b link}}}"));
    edit->SelectAll();
    edit->CopyToClipboard();
    const QMimeData *data = QApplication::clipboard()->mimeData();
    // The HTML is copied out here because the clipboard's data is replaced further down, after
    // which the pointer must not be used.
    const QString html = data->html();
    QVERIFY2(html.contains(QStringLiteral("src=\"data:image/png;base64,%1\"").arg(QLatin1String(redPng().toBase64()))), qPrintable(html));
    QVERIFY2(html.contains(QStringLiteral("href=\"https://a.example/\"")), qPrintable(html));
    QVERIFY2(html.contains(QStringLiteral("font-weight")), qPrintable(html));
    // The picture adds nothing to the plain text.
    QCOMPARE(data->text(), QStringLiteral("alink"));
    // Pasted back, the HTML is the same picture and link.
    auto other = makeEditor(QString());
    auto *mime = new QMimeData;
    // The clipboard now holds nothing but HTML, so the paste cannot fall back on the RTF. It takes
    // ownership of the mime object, which is why nothing deletes it. The goal of 300 by 300 has to
    // survive this way, although the image's own pixels would give other proportions.
    mime->setHtml(html);
    QApplication::clipboard()->setMimeData(mime);
    other->PasteFromClipboard();
    QCOMPARE(describe(*other->document()).remove(QRegularExpression(QStringLiteral("\\{field[^}]*\\}"))),
             QStringLiteral("a[picture pngblip %1 bytes %2 goal 300x300]link{link https://a.example/}")
                 .arg(redPng().size()).arg(objects_test::sha256(redPng()).left(8)));
    // A lone picture goes as an image too.
    edit->setSelStart(1);
    edit->setSelLength(1);
    edit->CopyToClipboard();
    QCOMPARE(QApplication::clipboard()->mimeData()->data(QStringLiteral("image/png")), redPng());
}

void TestRichEditObjects::pasteHtmlLoadsNothingItNames()
{
    // A browser's HTML with its formatting, a link, a picture as data, and a picture and a
    // style sheet on this machine that pasting must not read.
    QTemporaryDir dir;
    // Both local files really exist and can be read, so loading either would show: the picture as
    // a second one in the description, the style sheet as green bold text.
    QFile picture(dir.filePath(QStringLiteral("local.png")));
    QVERIFY(picture.open(QIODevice::WriteOnly));
    picture.write(redPng());
    picture.close();
    QFile sheet(dir.filePath(QStringLiteral("sheet.css")));
    QVERIFY(sheet.open(QIODevice::WriteOnly));
    sheet.write("b { color: #00ff00 }");
    sheet.close();
    // One arg call fills the three markers in a single pass, so a percent sign in a file's URL is
    // not taken for a marker.
    const QString html = QStringLiteral(
        "<html><head><link rel=\"stylesheet\" href=\"%1\"></head><body><p>Text <b>bold</b> "
        "<a href=\"https://a.example/\">link</a><img src=\"data:image/png;base64,%2\" width=\"5\">"
        "<img src=\"%3\"><img src=\"https://a.example/remote.png\"></p></body></html>")
        .arg(QUrl::fromLocalFile(sheet.fileName()).toString(), QLatin1String(redPng().toBase64()),
             QUrl::fromLocalFile(picture.fileName()).toString());
    auto edit = makeEditor(QString());
    auto *mime = new QMimeData;
    mime->setHtml(html);
    QApplication::clipboard()->setMimeData(mime);
    edit->PasteFromClipboard();
    // One picture remains of the three, the one carried as data. Its width of 5 pixels is 75 twips
    // at 15 to the pixel, and the height follows the image's 10 to 20 proportion: 10 pixels, or
    // 150 twips.
    QCOMPARE(describe(*edit->document()),
             QStringLiteral("Text bold link{link https://a.example/}[picture pngblip %1 bytes %2 goal 75x150]")
                 .arg(redPng().size()).arg(objects_test::sha256(redPng()).left(8)));
    // Text and a space take positions 0 to 4, so the bold word is at 5 to 8.
    edit->setSelStart(5);
    edit->setSelLength(4);
    QCOMPARE(int(edit->SelAttributes().Style()), int(plat::fsBold));
    QVERIFY(edit->SelAttributes().Color() != QColor(0, 255, 0));
    // Saved, the link is a HYPERLINK field.
    QVERIFY(rtf::writeRtf(edit->document()).contains("{\\field{\\*\\fldinst {HYPERLINK \"https://a.example/\"}}{\\fldrslt "));
}

// Image data that arrives already encoded is kept byte for byte in its own format. A bare image
// object has no encoded bytes to keep, so it becomes a PNG and its bytes are not compared.
void TestRichEditObjects::pasteBareImage_data()
{
    QTest::addColumn<QString>("mime");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("sameBytes");
    QTest::newRow("PNG") << "image/png" << "pngblip" << true;
    QTest::newRow("JPEG") << "image/jpeg" << "jpegblip" << true;
    QTest::newRow("another program's image") << "image" << "pngblip" << false;
}

void TestRichEditObjects::pasteBareImage()
{
    QFETCH(QString, mime);
    QFETCH(QString, kind);
    QFETCH(bool, sameBytes);
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, mime == u"image/jpeg" ? "jpeg" : "png").write(image);
    auto *data = new QMimeData;
    if (mime == u"image")
        data->setImageData(image);
    else
        data->setData(mime, bytes);
    QApplication::clipboard()->setMimeData(data);
    // The caret stands between the two letters, so the picture must take position 1 and make the
    // length 3.
    auto edit = makeEditor(QStringLiteral("ab"), 1);
    QVERIFY(edit->canPaste());
    edit->PasteFromClipboard();
    QCOMPARE(edit->GetTextLen(), 3);
    QTextCursor c(edit->document());
    c.setPosition(1);
    // A cursor's charFormat is that of the character before its position, so it has to stand at 2
    // to read the picture's format. Qt's positions equal the editor's here, as there is no
    // paragraph break.
    c.setPosition(2, QTextCursor::KeepAnchor);
    const std::optional<rtf::Picture> picture = rtf::Picture::of(c.charFormat());
    // QVERIFY leaves the test when there is no picture, so the optional is not dereferenced empty
    // below.
    QVERIFY(picture);
    QCOMPARE(QString::fromLatin1(picture->kind), kind);
    QCOMPARE(picture->pixelSize(), QSize(8, 6));
    if (sameBytes)
        QCOMPARE(picture->data, bytes);
}

QTEST_MAIN(TestRichEditObjects)
#include "tst_richedit_objects.moc"
