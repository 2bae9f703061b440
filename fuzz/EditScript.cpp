// The edit script: each step is an opcode byte and the bytes it reads after it (missing
// bytes read as zero), applied to the control as a user or the program would; the layout's
// invariants are checked after each step, and every few steps the whole layout against a
// fresh layout of the same document.

#include "fuzz/EditScript.h"

#include "layout/DocumentLayout.h"
#include "platform/RichEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>

#include <memory>

namespace editscript {

namespace {

using plat::TRichEdit;

// Texts an insertion repeats: the scripts and the characters lines break around.
const QString Samples[] = {
    QStringLiteral("lorem ipsum dolor sit amet "),
    QStringLiteral("съешь же ещё этих мягких булок "),
    QStringLiteral("שלום עולם זה טקסט "),
    QStringLiteral("مرحبا بالعالم هذا نص "),
    QStringLiteral("漢字かな交じり文の例です。"),
    QStringLiteral("e\u0301a\u0308o\u0302\u0323 n\u0303 "),
    QStringLiteral("\U0001F600\U0001D400\U0001D401 \U00020000x "),
    QStringLiteral("a\tb\t\tc "),
    QStringLiteral("one\r\ntwo\r\n"),
    QStringLiteral("mixed English עברית and العربية words "),
};

const char *const Faces[] = {"Arial", "Times New Roman", "Courier New", "DejaVu Sans"};

// Tables as other programs put them on the clipboard: borders, merges and shading, a table
// in a cell, one wider than the window with a long cell.
const char *const Tables[] = {
    "{\\rtf1\\ansi\\trowd\\trgaph108\\clbrdrt\\brdrs\\clbrdrb\\brdrs\\cellx1500\\clbrdrl\\brdrdb\\brdrw30\\cellx3000"
    "\\pard\\intbl one\\cell two\\cell\\row\\trowd\\cellx1500\\cellx3000\\pard\\intbl three\\par four\\cell five\\cell\\row\\pard after\\par}",
    "{\\rtf1\\ansi{\\colortbl;\\red200\\green200\\blue0;}\\trowd\\clvmgf\\clvertalc\\cellx1000\\clmgf\\clcbpat1\\cellx2000"
    "\\clmrg\\cellx3000\\pard\\intbl tall\\cell wide\\cell\\cell\\row\\trowd\\clvmrg\\cellx1000\\clshdng5000\\cellx2000"
    "\\cellx3000\\pard\\intbl\\cell b\\cell c\\cell\\row}",
    "{\\rtf1\\ansi\\trowd\\cellx4000\\pard\\intbl\\itap1 outer\\par\\pard\\intbl\\itap2 in a\\nestcell in b\\nestcell"
    "{\\*\\nesttableprops\\trowd\\cellx1500\\cellx3000\\nestrow}{\\nonesttables\\par}\\pard\\intbl\\itap1 \\cell\\row}",
    "{\\rtf1\\ansi\\trowd\\trqc\\trrh-400\\cellx4000\\cellx8000\\cellx12000\\pard\\intbl lorem ipsum dolor sit amet "
    "consectetur adipiscing elit sed do eiusmod tempor\\cell \\u1096?\\u1100?\\cell far\\cell\\row}",
};

// A fragment as another program would put it on the clipboard.
const char Rtf[] = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}{\\colortbl;\\red200\\green0\\blue0;}"
                   "\\f0\\fs20 plain {\\b bold} {\\i\\f1\\fs48 big italic} {\\cf1 red}\\par\\qc centred\\par}";
// One with pictures (a PNG, a tall one scaled, a metafile), a link, a note, a comment and a
// kept group.
const char ObjectsRtf[] =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 a{\\pict\\pngblip\\picwgoal900\\pichgoal300 "
    "89504e470d0a1a0a0000000d4948445200000001000000010802000000907753de0000000c49444154789c63f8cfc0000003010100c9fe92ef0000000049454e44ae426082}"
    "b {\\field{\\*\\fldinst HYPERLINK \"https://a.example/\"}{\\fldrslt link}} {\\super\\chftn}{\\footnote note}"
    "{\\*\\bkmkstart m}c{\\*\\bkmkend m}\\chatn{\\*\\annotation remark}\\par "
    "{\\pict\\pngblip\\picwgoal300\\pichgoal6000\\picscalex200 "
    "89504e470d0a1a0a0000000d4948445200000001000000010802000000907753de0000000c49444154789c63f8cfc0000003010100c9fe92ef0000000049454e44ae426082}"
    "{\\pict\\wmetafile8\\picwgoal1440\\pichgoal1440 0100}d\\par}";

// Takes operands off the front of the script, in order. It only views the bytes, so the caller's
// buffer must outlive it.
class Reader
{
public:
    explicit Reader(QByteArrayView bytes) : m_bytes(bytes) { }
    bool atEnd() const { return m_at >= m_bytes.size(); }
    // Past the end the position still moves on and zero comes back, so a step cut short finishes
    // normally and atEnd() stays true. The uchar cast keeps bytes from 0x80 up positive, as the %
    // choices in the steps need.
    int byte() { return m_at < m_bytes.size() ? uchar(m_bytes[m_at++]) : (++m_at, 0); }
    int word() { return (byte() << 8) | byte(); }

private:
    QByteArrayView m_bytes;
    qsizetype m_at = 0;
};

// Null when the document carries another kind of layout; callers use the result without asking, so
// the document must have a DocumentLayout.
textlayout::DocumentLayout *layoutOf(const QTextDocument *doc)
{
    return qobject_cast<textlayout::DocumentLayout *>(doc->documentLayout());
}

// Each paragraph's display lines (start and top) and its rectangle, as a text to compare.
QString linesOf(const QTextDocument *doc)
{
    textlayout::DocumentLayout *layout = layoutOf(doc);
    QString out;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const QRectF r = layout->blockBoundingRect(block);
        out += QStringLiteral("\n%1: top %2 height %3;").arg(block.blockNumber()).arg(r.top()).arg(r.height());
        for (int i = 0, n = layout->lineCount(block); i < n; ++i) {
            const textlayout::LineRef ref = layout->lineAt(block, i);
            out += QStringLiteral(" %1@%2").arg(ref.offset + ref.line.textStart()).arg(ref.top + ref.line.y());
        }
    }
    return out;
}

// The document's lines from a fresh layout of its own, which the control goes on with. (A
// copy of the document would do without the swap, but QTextDocument::clone() crashes on
// some documents of lists.)
QString freshLines(QTextDocument *doc)
{
    // The document owns its layout and deletes the old one here, so a pointer got from layoutOf()
    // earlier is dead afterwards.
    doc->setDocumentLayout(new textlayout::DocumentLayout(doc));
    layoutOf(doc)->layoutAll();
    return linesOf(doc);
}

// One run of one script: step() decodes an opcode and the operation reads its own operands from
// m_in. Changing how many bytes an operation reads shifts the meaning of all that follows it in a
// saved script.
class Script
{
public:
    explicit Script(QByteArrayView bytes) : m_in(bytes) { }
    QString run();

private:
    void step(int op);
    // Scales a 16-bit word into 0..length, so no position needs rejecting whatever the bytes. With
    // length 100, word 32768 gives 32768 * 101 / 65536 = 50 and 65535 gives 100. The product is
    // taken in 64 bits because it can exceed an int.
    int position(int length) { return int(qint64(m_in.word()) * (length + 1) / 65536); }
    void insertText();
    void typeText(const QString &text);
    void select();
    void deleteRange();
    void charFormat();
    void paragraphFormat();
    void resize();
    void scroll();
    void pasteRtf(bool objects);
    void key();
    void query();
    QString checkStep();
    QString checkPosition(int position);
    QString checkLayout();

    Reader m_in;
    std::unique_ptr<TRichEdit> m_edit;
    QStringList m_log;
};

// Returns at the first failure, so the log ends with the step that broke a step invariant. What
// checkLayout() finds may have gone wrong in any step since the last full check.
QString Script::run()
{
    m_edit = std::make_unique<TRichEdit>();
    m_edit->setFixedSize(300, 200);
    m_edit->setWordWrap(true);
    m_edit->show();
    // Bounded, so that every input runs in a bounded time.
    for (int n = 0; n < 64 && !m_in.atEnd(); ++n) {
        step(m_in.byte());
        QString failure = checkStep();
        // The full comparison lays the document out anew, so it runs on every sixteenth step and
        // when the input is used up. The 64th step has n = 63 and 63 % 16 = 15, so a script
        // stopped by the bound ends with it too.
        if (failure.isEmpty() && (n % 16 == 15 || m_in.atEnd()))
            failure = checkLayout();
        if (!failure.isEmpty())
            return failure + QStringLiteral("\nafter: ") + m_log.join(QStringLiteral("; "));
    }
    return QString();
}

void Script::step(int op)
{
    // The low four bits choose the operation, with two values each for inserting and for keys. The
    // high bits matter only to case 10: 0x0A pastes the plain fragment, 0x8A the one with objects.
    switch (op % 16) {
    case 0: case 1: insertText(); break;
    case 2: select(); break;
    case 3: deleteRange(); break;
    case 4: charFormat(); break;
    case 5: paragraphFormat(); break;
    case 6: resize(); break;
    case 7: scroll(); break;
    case 8: m_log << "undo"; m_edit->Undo(); break;
    case 9: m_log << "redo"; m_edit->redo(); break;
    case 10: pasteRtf(op & 0x80); break;
    case 11: case 12: key(); break;
    case 13: query(); break;
    case 14: m_log << "wrap"; m_edit->setWordWrap(!m_edit->WordWrap()); break;
    default: m_log << "events"; QApplication::processEvents(); break;
    }
}

void Script::insertText()
{
    // All five operand bytes are read before any branch, so the next opcode lies at the same
    // distance whichever kind of insertion this is.
    const int kind = m_in.byte();
    const int times = 1 + m_in.byte() % 16;
    const int how = m_in.byte() % 3;
    const int at = position(m_edit->GetTextLen());
    QString text;
    // Of the twelve kinds, 0 to 9 are samples, 10 is the long word and 11 a table, for which times
    // serves as the index: kind 23 with times 5 pastes Tables[1].
    if (kind % 12 == 11) {
        m_edit->setSelStart(at);
        m_log << QStringLiteral("paste table %1 at %2").arg(times % 4).arg(at);
        auto *data = new QMimeData;
        data->setData(QStringLiteral("text/rtf"), QByteArray(Tables[times % 4]));
        QApplication::clipboard()->setMimeData(data);
        m_edit->PasteFromClipboard();
        return;
    }
    // From 500 to 8000 copies of one letter with no space inside, then a space. Kind 10 with times
    // 3 gives 1500 of k.
    if (kind % 12 == 10) {
        // A word of thousands of characters.
        text = QString(500 * times, QChar(u'a' + kind % 26)) + u' ';
    } else {
        for (int i = 0; i < times; ++i)
            text += Samples[size_t(kind % 12 % 10)];
    }
    m_log << QStringLiteral("insert %1 chars of sample %2 at %3 by %4").arg(text.size()).arg(kind % 12).arg(at).arg(how);
    m_edit->setSelStart(at);
    if (how == 0) {
        m_edit->setSelText(text);
    } else if (how == 1) {
        QApplication::clipboard()->setText(text);
        m_edit->PasteFromClipboard();
    } else {
        typeText(text.left(40));
    }
}

// A carriage return becomes the Return key and a line feed is dropped, so the pair in a sample is
// one Return. The loop goes by UTF-16 unit, so a character beyond U+FFFF arrives as two presses,
// one for each surrogate.
void Script::typeText(const QString &text)
{
    for (const QChar c : text) {
        const bool enter = c == u'\r';
        if (c == u'\n')
            continue;
        QKeyEvent press(QEvent::KeyPress, enter ? Qt::Key_Return : Qt::Key_unknown, Qt::NoModifier,
                        enter ? QStringLiteral("\r") : QString(c));
        QApplication::sendEvent(m_edit.get(), &press);
    }
}

// The second word is scaled to what is left after the start, so the selection cannot pass the end:
// with length 100 and both words 32768, at is 50 and span is 32768 * 51 / 65536 = 25.
void Script::select()
{
    const int length = m_edit->GetTextLen();
    const int at = position(length);
    const int span = position(length - at);
    m_log << QStringLiteral("select %1 at %2").arg(span).arg(at);
    m_edit->setSelStart(at);
    m_edit->setSelLength(span);
}

// Sends the key rather than calling an editing method, so the deletion goes through the control's
// key handling; with span 0 the key meets a bare caret.
void Script::deleteRange()
{
    select();
    m_log << "delete";
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(m_edit.get(), &press);
}

void Script::charFormat()
{
    select();
    const int what = m_in.byte();
    const int value = m_in.byte();
    plat::TTextAttributes &a = m_edit->SelAttributes();
    m_log << QStringLiteral("character format %1 = %2").arg(what % 4).arg(value);
    switch (what % 4) {
    case 0: a.setName(QString::fromLatin1(Faces[value % 4])); break;
    case 1: a.setSize(1 + value % 72); break;
    case 2: a.setStyle(plat::TFontStyles(value % 16)); break;
    // The multiplier spreads one byte over the three channels: 0x10 gives 0x102030. Large values
    // carry between channels and into the alpha bits, which fromRgb() ignores.
    default: a.setColor(QColor::fromRgb(QRgb(value * 0x010203))); break;
    }
}

void Script::paragraphFormat()
{
    select();
    const int what = m_in.byte();
    const int value = m_in.byte();
    plat::TParaAttributes &p = m_edit->Paragraph();
    m_log << QStringLiteral("paragraph format %1 = %2").arg(what % 5).arg(value);
    switch (what % 5) {
    case 0: p.setAlignment(plat::TAlignment(value % 3)); break;
    // Shifted, here and for the other two indents, so that negative ones occur too: 0 gives -64,
    // 64 gives 0 and 255 gives 191.
    case 1: p.setFirstIndent(value - 64); break;
    case 2: p.setLeftIndent(value - 64); break;
    case 3: p.setRightIndent(value - 64); break;
    default: p.setNumbering(plat::TNumberingStyle(value % 2)); break;
    }
}

void Script::resize()
{
    // Widths run from 40 to 805 and heights from 40 to 550, so the control is never empty, and a
    // new width can make wrapped lines break elsewhere.
    const int width = 40 + m_in.byte() * 3;
    const int height = 40 + m_in.byte() * 2;
    m_log << QStringLiteral("size %1 x %2").arg(width).arg(height);
    m_edit->setFixedSize(width, height);
}

void Script::scroll()
{
    const int which = m_in.byte();
    QScrollBar *bar = which % 2 ? m_edit->horizontalScrollBar() : m_edit->verticalScrollBar();
    // Scaled as in position(), into 0..maximum: with maximum 400, word 32768 gives 200. With
    // nothing to scroll the maximum is 0 and so is the value.
    const int value = int(qint64(m_in.word()) * (bar->maximum() + 1) / 65536);
    m_log << QStringLiteral("scroll %1 to %2").arg(which % 2 ? "across" : "down").arg(value);
    bar->setValue(value);
}

void Script::pasteRtf(bool objects)
{
    m_edit->setSelStart(position(m_edit->GetTextLen()));
    m_log << QStringLiteral("paste %1 at %2").arg(objects ? "RTF with objects" : "RTF").arg(m_edit->SelStart());
    auto *data = new QMimeData;
    data->setData(QStringLiteral("text/rtf"), QByteArray(objects ? ObjectsRtf : Rtf));
    QApplication::clipboard()->setMimeData(data);
    m_edit->PasteFromClipboard();
}

void Script::key()
{
    static const Qt::Key keys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home,
                                   Qt::Key_End, Qt::Key_Left, Qt::Key_Right, Qt::Key_Backspace, Qt::Key_Return};
    // One byte holds key and modifiers: the last decimal digit is the key, an odd number of tens
    // adds Shift, an odd number of twenties Ctrl. For 36 that is Left (6), Shift (3 is odd) and
    // Ctrl (1 is odd).
    const int which = m_in.byte();
    const Qt::Key k = keys[which % 10];
    const Qt::KeyboardModifiers modifiers = (which / 10 % 2 ? Qt::ShiftModifier : Qt::NoModifier)
                                            | (which / 20 % 2 ? Qt::ControlModifier : Qt::NoModifier);
    m_log << QStringLiteral("key %1").arg(QKeySequence(k | modifiers).toString());
    QKeyEvent press(QEvent::KeyPress, k, modifiers, k == Qt::Key_Return ? QStringLiteral("\r") : QString());
    QApplication::sendEvent(m_edit.get(), &press);
}

void Script::query()
{
    // What the status line, Go to and printing ask; the answers are checked with the step.
    const int line = position(m_edit->Lines().Count());
    m_log << QStringLiteral("query line %1").arg(line);
    m_edit->Lines().Strings(line);
    m_edit->LineIndex(line);
    m_edit->cursorForPosition(QPoint(m_in.byte(), m_in.byte()));
}

// Tests the bounds of caret and selection first, then the line lookups at the selection's start
// and at the end of the text.
QString Script::checkStep()
{
    const int length = m_edit->GetTextLen();
    const QTextCursor cursor = m_edit->textCursor();
    // characterCount() includes the final paragraph separator, so it is 1 for an empty document
    // and a caret at 0 passes.
    if (cursor.position() < 0 || cursor.position() >= m_edit->document()->characterCount())
        return QStringLiteral("the caret at %1 is outside the document").arg(cursor.position());
    if (m_edit->SelStart() < 0 || m_edit->SelStart() + m_edit->SelLength() > length)
        return QStringLiteral("selection %1+%2 in %3 characters").arg(m_edit->SelStart()).arg(m_edit->SelLength()).arg(length);
    QString failure = checkPosition(m_edit->SelStart());
    if (failure.isEmpty())
        failure = checkPosition(length);
    return failure;
}

// LineFromChar() and LineIndex() must agree: the position's line starts at or before it, that
// start maps back to the same line, and the next line, if there is one, starts after it.
QString Script::checkPosition(int position)
{
    const int count = m_edit->Lines().Count();
    const int line = m_edit->LineFromChar(position);
    if (line < 0 || line > count)
        return QStringLiteral("position %1 on line %2 of %3").arg(position).arg(line).arg(count);
    const int start = m_edit->LineIndex(line);
    if (start < 0 || start > position)
        return QStringLiteral("position %1 on line %2, which starts at %3").arg(position).arg(line).arg(start);
    if (m_edit->LineFromChar(start) != line)
        return QStringLiteral("line %1 starts at %2, which is on line %3").arg(line).arg(start).arg(m_edit->LineFromChar(start));
    const int next = m_edit->LineIndex(line + 1);
    if (next != -1 && next <= position)
        return QStringLiteral("position %1 on line %2, but line %3 starts at %4").arg(position).arg(line).arg(line + 1).arg(next);
    return QString();
}

// First the heights are added up from the top margin down, then the lines are compared as text
// with those of a new layout.
QString Script::checkLayout()
{
    m_edit->finishLayout();
    const QTextDocument *doc = m_edit->document();
    textlayout::DocumentLayout *layout = layoutOf(doc);
    // The height index against the laid out lines: each paragraph starts where the one
    // before it ends, and ends below its last line by its space below; a table starts where
    // the paragraph before it ends, and holds its paragraphs.
    qreal top = doc->documentMargin();
    // The root frame's iterator gives the paragraphs outside tables and whole child frames; the
    // paragraphs inside a table are reached only by the inner loop.
    for (QTextFrame::iterator it = doc->rootFrame()->begin(); !it.atEnd(); ++it) {
        if (QTextFrame *table = it.currentFrame()) {
            const QRectF t = layout->frameBoundingRect(table);
            // qFuzzyCompare() compares relatively and is of no use when one side is zero, hence
            // the 1 added to both.
            if (!qFuzzyCompare(t.top() + 1, top + 1) || t.height() <= 0)
                return QStringLiteral("a table at %1 of height %2; after the paragraph before at %3")
                    .arg(t.top()).arg(t.height()).arg(top);
            // A nested table's paragraphs lie in the same range of positions, so they are checked
            // against the outer table's rectangle too.
            for (QTextBlock block = doc->findBlock(table->firstPosition());
                 block.isValid() && block.position() <= table->lastPosition(); block = block.next()) {
                const QRectF r = layout->blockBoundingRect(block);
                const textlayout::LineRef last = layout->lineAt(block, layout->lineCount(block) - 1);
                const qreal bottom = last.line.y() + last.line.height() + block.blockFormat().bottomMargin();
                if (!last.isValid() || !qFuzzyCompare(r.height() + 1, bottom + 1) || r.top() < t.top() - 0.01
                    || r.bottom() > t.bottom() + 0.01)
                    return QStringLiteral("paragraph %1 in a table at %2 of height %3, its lines end at %4; the table at %5 of height %6")
                        .arg(block.blockNumber()).arg(r.top()).arg(r.height()).arg(bottom).arg(t.top()).arg(t.height());
            }
            top = t.bottom();
            continue;
        }
        const QTextBlock block = it.currentBlock();
        const QRectF r = layout->blockBoundingRect(block);
        const textlayout::LineRef last = layout->lineAt(block, layout->lineCount(block) - 1);
        const qreal bottom = last.top + last.line.y() + last.line.height() + block.blockFormat().bottomMargin();
        if (!qFuzzyCompare(r.top() + 1, top + 1) || !last.isValid() || !qFuzzyCompare(r.height() + 1, bottom + 1))
            return QStringLiteral("paragraph %1 at %2 of height %3; after the one before at %4, its lines end at %5")
                .arg(block.blockNumber()).arg(r.top()).arg(r.height()).arg(top).arg(bottom);
        top += r.height();
    }
    // Taken before freshLines(), which deletes the layout these lines come from; the pointer above
    // must not be used after that call.
    const QString ours = linesOf(doc);
    const QString fresh = freshLines(m_edit->document());
    if (ours == fresh)
        return QString();
    qsizetype at = 0;
    while (at < ours.size() && at < fresh.size() && ours[at] == fresh[at])
        ++at;
    // Each paragraph's text begins with a newline, so going back to the last one at or before the
    // difference shows that paragraph from its start. The texts are alike before the difference,
    // so one index serves for both.
    const qsizetype from = ours.lastIndexOf(u'\n', at);
    return QStringLiteral("the layout differs from a fresh one:\n%1\nfresh:\n%2")
        .arg(ours.mid(from, 300), fresh.mid(from, 300));
}

} // namespace

QString run(QByteArrayView script)
{
    return Script(script).run();
}

} // namespace editscript
