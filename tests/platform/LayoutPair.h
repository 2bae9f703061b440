#pragma once

// Two editor controls side by side, one with the control's own document layout and one with
// Qt's stock layout, given the same documents and edits; what the equivalence tests compare
// them by, and the samples they are given.

#include "tst_richedit_fixture.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QRandomGenerator>
#include <QScrollBar>

#include <functional>
#include <memory>

namespace equivalence {

using richedit_test::makeEditor;

// Editor positions (CR LF counts two) where each display line of doc starts, from the lines
// its layout gave each paragraph.
QList<int> lineStarts(const QTextDocument *doc);
QString rectText(const QRect &r);

class Pair
{
public:
    Pair(QSize size, bool wrap)
    {
        for (auto *edit : {&m_ours, &m_stock}) {
            *edit = std::make_unique<TRichEdit>();
            (*edit)->setFixedSize(size);
            (*edit)->setWordWrap(wrap);
            (*edit)->show();
        }
        useStockLayout();
        if (!QTest::qWaitForWindowExposed(m_ours.get()) || !QTest::qWaitForWindowExposed(m_stock.get()))
            qWarning("editors not exposed");
    }

    TRichEdit &ours() { return *m_ours; }
    TRichEdit &stock() { return *m_stock; }

    void apply(const std::function<void(TRichEdit &)> &edit)
    {
        edit(*m_ours);
        edit(*m_stock);
        settle();
    }

    // The edit in both, and the event loop once: what is pending in the layouts stays so.
    void applyUnsettled(const std::function<void(TRichEdit &)> &edit)
    {
        edit(*m_ours);
        edit(*m_stock);
        QApplication::processEvents();
    }

    // Reads the file into both, as the program does; settled unless the event loop alone is
    // to finish the layout.
    void load(const QString &path, bool settled = true)
    {
        m_ours->Lines().LoadFromFile(path);
        m_stock->Lines().LoadFromFile(path);
        // Every document the control reads gets its own layout.
        useStockLayout();
        givePictures(m_stock->document());
        if (settled)
            settle();
    }

    // The stock layout draws a picture from a resource of its name: each one's image at the
    // size the control shows it at, as the control decodes it.
    static void givePictures(QTextDocument *doc);

    // Both laid out completely, their scroll bars and viewports settled.
    void settle()
    {
        for (int round = 0; round < 3; ++round) {
            m_ours->finishLayout();
            m_stock->document()->documentLayout()->documentSize();
            QApplication::processEvents();
        }
    }

    // Lines wrap at the viewport's width: a scroll bar shown on one side only changes them all.
    QString viewportDifference() const
    {
        const QSize a = m_ours->viewport()->size();
        const QSize b = m_stock->viewport()->size();
        if (a == b)
            return QString();
        return QStringLiteral("viewport %1 x %2, stock %3 x %4").arg(a.width()).arg(a.height()).arg(b.width()).arg(b.height());
    }

    // The first difference between what the line queries of the control report and the
    // lines the stock layout gives; empty if none. The stock layout does not keep the
    // document's line count, so its lines are read from each paragraph's QTextLayout.
    QString lineDifference()
    {
        const QList<int> starts = lineStarts(m_stock->document());
        const QTextDocument *doc = m_stock->document();
        const int count = int(starts.size()) - (doc->lastBlock().length() == 1 ? 1 : 0);
        const int ourCount = m_ours->Lines().Count();
        for (int line = 0; line < std::min(count, ourCount); ++line) {
            const auto at = [&] { return QStringLiteral("line %1 (\"%2\"): ").arg(line).arg(m_ours->Lines().Strings(line).left(40)); };
            if (m_ours->LineIndex(line) != starts[line])
                return at() + QStringLiteral("starts at %1, stock %2").arg(m_ours->LineIndex(line)).arg(starts[line]);
            if (m_ours->LineFromChar(starts[line]) != line)
                return at() + QStringLiteral("its start is on line %1").arg(m_ours->LineFromChar(starts[line]));
            if (line > 0 && m_ours->LineFromChar(starts[line] - 1) != line - 1)
                return at() + QStringLiteral("the character before it is on line %1").arg(m_ours->LineFromChar(starts[line] - 1));
        }
        if (ourCount != count)
            return QStringLiteral("%1 lines, stock %2").arg(ourCount).arg(count);
        if (m_ours->LineIndex(int(starts.size())) != -1)
            return QStringLiteral("a line past the last one starts at %1").arg(m_ours->LineIndex(int(starts.size())));
        return QString();
    }

    // The caret's line and its start by the line queries, and the view scrolled to it, at
    // once, before the layouts have finished in the background.
    QString caretLineDifference()
    {
        m_stock->document()->documentLayout()->documentSize();
        const QList<int> starts = lineStarts(m_stock->document());
        const int line = int(std::upper_bound(starts.begin(), starts.end(), m_stock->SelStart()) - starts.begin()) - 1;
        const int ours = m_ours->LineFromChar(-1);
        if (ours != line || m_ours->LineIndex(ours) != starts.value(line))
            return QStringLiteral("the caret's line %1 starts at %2, stock: line %3 at %4")
                .arg(ours).arg(m_ours->LineIndex(ours)).arg(line).arg(starts.value(line));
        const int a = m_ours->verticalScrollBar()->value();
        const int b = m_stock->verticalScrollBar()->value();
        if (a != b)
            return QStringLiteral("scrolled to %1, stock %2").arg(a).arg(b);
        return QString();
    }

    // The caret's rectangle at the start, middle and end of some lines.
    QString caretDifference()
    {
        const QList<int> starts = lineStarts(m_stock->document());
        const int step = std::max<int>(1, int(starts.size()) / 6);
        for (int line = 0; line < starts.size(); line += step) {
            const int end = line + 1 < starts.size() ? starts[line + 1] : m_stock->GetTextLen();
            for (int p : {starts[line], (starts[line] + end) / 2, end}) {
                const QRect a = caretRect(*m_ours, p);
                const QRect b = caretRect(*m_stock, p);
                if (a != b)
                    return QStringLiteral("caret at %1: %2, stock %3").arg(p).arg(rectText(a), rectText(b));
            }
        }
        return QString();
    }

    // The position under points spread over the viewport.
    // The caret at place and scrolled into view first.
    QString hitDifference(int place = 0)
    {
        apply([place](TRichEdit &e) { e.setSelStart(place); });
        const QSize size = m_stock->viewport()->size();
        for (int y = 2; y < size.height(); y += 23) {
            for (int x = 1; x < size.width(); x += 37) {
                const int a = m_ours->cursorForPosition(QPoint(x, y)).position();
                const int b = m_stock->cursorForPosition(QPoint(x, y)).position();
                if (a != b)
                    return QStringLiteral("hit at (%1,%2) scrolled %3: %4, stock %5")
                        .arg(x).arg(y).arg(m_stock->verticalScrollBar()->value()).arg(a).arg(b);
            }
        }
        return QString();
    }

    QImage paintOurs() { return paint(*m_ours); }
    QImage paintStock() { return paint(*m_stock); }
    // The viewport as it paints now, without a turn of the event loop.
    static QImage grab(TRichEdit &edit) { return edit.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

private:
    // Where input methods are told the caret is: the control's own place for it also in
    // paragraphs its text control cannot place it in.
    static QRect caretRect(TRichEdit &edit, int position)
    {
        edit.setSelStart(position);
        return edit.inputMethodQuery(Qt::ImCursorRectangle).toRect();
    }

    static QImage paint(TRichEdit &edit)
    {
        // Only the active window's editor shows its caret.
        edit.activateWindow();
        if (!QTest::qWaitForWindowActive(&edit))
            qWarning("editor not active");
        edit.SetFocus();
        edit.viewport()->repaint();
        return grab(edit);
    }

    void useStockLayout()
    {
        QTextDocument *doc = m_stock->document();
        doc->setDocumentLayout(nullptr);
        doc->documentLayout(); // Qt makes its stock layout when none is set
        // The editor sets the new layout's page width on its next relayout.
        m_stock->setWordWrap(!m_stock->WordWrap());
        m_stock->setWordWrap(!m_stock->WordWrap());
    }

    std::unique_ptr<TRichEdit> m_ours;
    std::unique_ptr<TRichEdit> m_stock;
};

// The corpus: a file of it, all its RTF files, and the test rows of those files at two
// widths with word wrap and one without (a missing corpus fails).
QString corpusFile(const QString &name);
QStringList corpusFiles();
void addCorpusRows();

// Where two renders differ: the number of pixels beyond the tolerance and their bounds.
struct PixelDifference
{
    int count = 0;
    QRect bounds;
};

PixelDifference compareImages(const QImage &a, const QImage &b, int tolerance);

// The most a colour channel of a pixel may differ. Both controls draw through Qt's own
// QTextLayout with the same fonts, so the renders must agree exactly.
constexpr int PaintTolerance = 0;

// Marks the next check as an expected failure when the current row is listed for it in
// tst_layout_equivalence_faults.inc; passes says whether that check will pass.
void expectKnownFault(const QString &check, bool passes = false);

// Samples: up to most words of one repeated letter each; 30 paragraphs of them; a long
// paragraph of at least length characters; long paragraphs of several kinds, unshaped; long
// right-to-left paragraphs; a document formatted through the control's properties.
QString words(QRandomGenerator &random, int most);
QString generatedText(QRandomGenerator &random);
QString longParagraph(QRandomGenerator &random, int length);
void unshapeAll(TRichEdit &e);
void longSample(TRichEdit &e);
void longBidiSample(TRichEdit &e);
void select(TRichEdit &edit, const QString &text);
void formatSample(TRichEdit &e);

// The same pixels within the tolerance; empty if so.
QString paintDifference(Pair &pair);

// What the hit test and the renders show with the caret at places, gathered for the end.
struct Looks
{
    Pair &pair;
    QString hits;
    QString paints;

    // The caret at place, the characters after it selected when selected > 0.
    void at(int place, int selected = 0)
    {
        hits += pair.hitDifference(place);
        if (selected > 0)
            pair.apply([=](TRichEdit &e) { e.setSelStart(place); e.setSelLength(selected); });
        const QString paint = paintDifference(pair);
        if (!paint.isEmpty())
            paints += QStringLiteral("caret at %1: %2; ").arg(place).arg(paint);
    }
};

} // namespace equivalence
