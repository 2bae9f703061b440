#pragma once

// The editor's document layout: a QAbstractTextDocumentLayout of its own, for QtGui
// documents, blind to the widgets that show them.

#include "layout/HeightIndex.h"
#include "layout/LineBreaker.h"
#include "layout/ParagraphPieces.h"
#include "layout/PictureCache.h"
#include "layout/TableLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QColor>
#include <QElapsedTimer>
#include <QFont>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

class QTextBlock;
class QTextTable;

namespace textlayout {

// A mark over a range of a paragraph's text, drawn after the text: the view's own, never
// part of the document.
struct Decoration
{
    enum class Style { WavyUnderline };
    int start = 0; // in the paragraph
    int length = 0;
    QColor color;
    Style style = Style::WavyUnderline;
};

// What a layout asks for the paragraphs it paints.
class Decorations
{
public:
    virtual ~Decorations() = default;
    // Adds the paragraph's decorations to out.
    virtual void decorate(const QTextBlock &block, std::vector<Decoration> &out) = 0;
    // The paragraphs (block numbers) a paint has just drawn.
    virtual void painted(int /*firstBlock*/, int /*lastBlock*/) { }
};

// Lays out each paragraph with its own QTextLayout, only when it is shown or asked for; the
// rest carry estimated heights until the background layout reaches them, visible ones first.
// A change lays out again only the paragraphs it touched. Words longer than the line wrap
// anywhere, in time linear in their length. A long wrapped paragraph is laid out in pieces
// of its own (its block's layout holds no lines): ask for its lines here.
class DocumentLayout : public QAbstractTextDocumentLayout
{
    Q_OBJECT
    Q_PROPERTY(int cursorWidth READ cursorWidth WRITE setCursorWidth)
public:
    explicit DocumentLayout(QTextDocument *document);

    void draw(QPainter *painter, const PaintContext &context) override;
    int hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame *frame) const override;
    QRectF blockBoundingRect(const QTextBlock &block) const override;

    int cursorWidth() const { return m_cursorWidth; }
    void setCursorWidth(int width) { m_cursorWidth = width; }

    using LineRef = textlayout::LineRef;
    // The paragraph's lines, laid out as far as asked; the count of a paragraph in pieces is
    // estimated past what is laid out.
    int lineCount(const QTextBlock &block) const;
    LineRef lineAt(const QTextBlock &block, int number) const;
    LineRef lineFor(const QTextBlock &block, int position) const; // position in the paragraph
    // The same of a paragraph's own layout (of any document layout but this one).
    static LineRef ownLineAt(const QTextLayout &layout, int number);
    static LineRef ownLineFor(const QTextLayout &layout, int position); // past the end: the last
    // In a paragraph in pieces, the line that shows the place at offset in the text an input
    // method is composing; invalid when none is.
    LineRef composedLine(const QTextBlock &block, int offset) const;
    // True when the paragraph is laid out in pieces; the second, when some paragraph may be.
    bool inPieces(const QTextBlock &block) const;
    bool anyPieces() const { return m_anyPieces; }
    // True when some paragraph may lie in a table.
    bool anyTables() const { return m_anyTables; }

    // Drawn over the text from now on; not owned, null for none.
    void setDecorations(Decorations *decorations) { m_decorations = decorations; }
    Decorations *decorations() const { return m_decorations; }

    // Lays out every paragraph not laid out yet.
    void layoutAll();
    // True when every paragraph is laid out.
    bool complete() const { return m_pending == 0; }
    // While held, nothing is laid out: the editor's document is being replaced, and its
    // width and options are not final yet.
    void holdLayout(bool hold);

    // A slice of background layout ends after this many milliseconds; in a paragraph laid
    // out in pieces, which is laid out again after each keystroke in it (all its lines move
    // when it has no spaces), after the second figure, so that the next key waits less.
    static constexpr int SliceTime = 8;
    static constexpr int PieceSliceTime = 4;
    // The background layout reports the document's new size at most this often (ms).
    static constexpr int ReportInterval = 100;
    // Paragraphs longer than this many characters get the long-line treatment.
    static constexpr int LongParagraph = 4096;
    // Documents of up to this many characters are laid out whole after each change.
    static constexpr int SmallDocument = 50000;
    // An edit lays out at once the paragraphs it touched, up to this many characters; a
    // change of formats only, up to the second figure.
    static constexpr int ChangeLayoutBudget = 200000;
    static constexpr int FormatLayoutBudget = 20000;

    // Pictures still being decoded for painting (each repaints when ready).
    int picturesPending() const;

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;
    // Pictures, comments' and notes' marks (rtf/Objects.h).
    void resizeInlineObject(QTextInlineObject item, int position, const QTextFormat &format) override;
    void drawInlineObject(QPainter *painter, const QRectF &rect, QTextInlineObject object, int position,
                          const QTextFormat &format) override;

private:
    struct Geometry
    {
        qreal width = 0;  // the page width the paragraphs were laid out for (<= 0: no wrap)
        qreal margin = 0;
        bool wrap = true;
        QFont font;
        friend bool operator==(const Geometry &, const Geometry &) = default;
    };
    Geometry currentGeometry() const;
    void setGeometry(const Geometry &geometry);
    // Estimated heights for all paragraphs, none laid out.
    void resetAll(const Geometry &geometry);
    // After a change: what must be laid out now, the repaint and the new size.
    void finishChange();
    void reportSize();
    // A change to the document as reported, and the paragraphs it touched.
    struct Change
    {
        int from = 0;
        int removed = 0;
        int added = 0;
        QTextBlock firstBlock; // where it starts and ends now
        QTextBlock lastBlock;
        int first = 0;         // their numbers
        int last = 0;
        int delta = 0;         // paragraphs more than before
        int replaced = 0;      // paragraphs of before that it replaced
        bool isEdit = false;   // not the whole text reported anew
    };
    // A paragraph in pieces changed within itself.
    void editInPieces(const Change &change);
    // Paragraphs replaced by others, or changed in place.
    void replaceParagraphs(const Change &change);
    // Lays out the paragraphs of the last edit, up to its budget of characters.
    void layoutEdited();
    // A paragraph's width as laid out now, and the widest of all.
    void setWidth(int n, qreal width) const;
    qreal contentWidth() const;
    qreal estimatedHeight(const QTextBlock &block) const;
    // False between a change to the paragraphs and its report to the layout.
    bool inStep() const;
    // Lays out a paragraph if it is not laid out for the current geometry; true if it was.
    // A paragraph in pieces is laid out whole, or until the clock passes a slice.
    bool ensureLaidOut(const QTextBlock &block, const QElapsedTimer *clock = nullptr) const;
    // Makes ready what showing a paragraph needs: laid out, or its pieces set up (laid out
    // as far as the asker needs); true if its height may have changed.
    bool prepare(const QTextBlock &block) const;
    // A long wrapped paragraph is laid out in pieces, unless it holds objects: pieces are
    // layouts of their own, which Qt does not ask the document's layout to size objects in.
    bool wantsPieces(const QTextBlock &block) const;
    bool holdsObjects(const QTextBlock &block) const;
    // The paragraph's pieces with their source current; null for one not in pieces.
    ParagraphPieces *piecesOf(const QTextBlock &block) const;
    PieceSource pieceSource(const QTextBlock &block) const;
    // The paragraph's text and fonts for the probe of long words.
    WordProbe wordProbe(const QTextBlock &block) const;
    // Its indents, room, alignment and direction, as its layout's option has them.
    ParagraphShape paragraphShape(const QTextBlock &block, const QTextOption &option, qreal room = -1) const;
    // The pieces a long paragraph split or joined keeps from before, in the new paragraphs
    // at the ends of a change.
    void keepPieces(const QTextBlock &firstBlock, const QTextBlock &lastBlock, int from, int charsAdded,
                    const ParagraphPieces *head, const ParagraphPieces *tail);
    // The books of a paragraph in pieces after its pieces were laid out further.
    void syncPieces(const QTextBlock &block, const ParagraphPieces &pieces) const;
    QTextOption paragraphOption(const QTextBlock &block) const;
    // A paragraph of its own layout, at offset in the document.
    void drawParagraph(QPainter *painter, const QTextBlock &block, const QPointF &offset, const PaintContext &context,
                       const QRectF &clip) const;
    void drawPieces(QPainter *painter, const QTextBlock &block, ParagraphPieces &pieces, const QPointF &offset,
                    const PaintContext &context, const QRectF &clip) const;
    void layoutBlock(const QTextBlock &block) const;
    // The lines of a paragraph, in the text's width or (in a cell) the room given, wrapped;
    // returns its height.
    qreal layoutLines(const QTextBlock &block, qreal *width = nullptr, qreal room = -1) const;
    void layoutSlice();
    void scheduleBackground() const;
    // Paragraph number of the first one not laid out at or after from; -1 if none.
    int nextPending(int from) const;
    // The decorations of the paragraph's text [from, from + length), which layout shows
    // from its own position 0 on, on its lines within clip (all where it is not valid);
    // positions past skipAt there are skipLength further on.
    void drawDecorations(QPainter *painter, const QTextBlock &block, const QTextLayout &layout, const QRectF &clip,
                         int from, int length, int skipAt = INT_MAX, int skipLength = 0) const;
    void drawBullet(QPainter *painter, const QTextBlock &block, const QTextLine &line, const QPointF &offset,
                    const PaintContext &context, const QTextCharFormat *selected) const;
    // What a paragraph shows besides its text: its background and its bullet beside its first
    // line, whose layout stands at lineOrigin.
    void drawBackdrop(QPainter *painter, const QTextBlock &block, const QPointF &offset, const QTextLine &firstLine,
                      const QPointF &lineOrigin, const PaintContext &context, const QSizeF &box) const;
    // A paragraph's lines with the selections and the caret in it, its layout at offset.
    void drawParagraph(QPainter *painter, const QTextBlock &block, const QPointF &offset, const PaintContext &context,
                       const QRectF &clip, const QSizeF &box, const QList<QTextLayout::FormatRange> &extra) const;

    // ---- tables (DocumentLayoutTables.cpp) ----
    // Paragraph n lies in a table's band (a top-level table's rows laid out as one); the
    // band's first paragraph, which carries the band's height (the others none).
    bool inBand(int n) const { return n >= 0 && std::size_t(n) < m_paragraphs.size() && m_paragraphs[std::size_t(n)].bandBack >= 0; }
    int bandHead(int n) const { return n - m_paragraphs[std::size_t(n)].bandBack; }
    // Finds again the bands of the tables among the paragraphs from first to last, as the
    // document's tables have them now.
    // Keeping a band's first paragraph's height keeps what it was laid out to before.
    void findBands(int firstBlock, int lastBlock, bool keepHeights);
    void setBand(int head, int last, int firstRow, int rows, bool keepHeight);
    void clearBand(int n);
    qreal estimatedBandHeight(int head, int last, int columns) const;
    // The top-level table the document position lies in, if any.
    QTextTable *tableAt(int position) const;
    void layOutBand(int head) const;
    const Band &laidOutBand(int head) const;
    QRectF bandBlockRect(const QTextBlock &block, int n) const;
    int bandHitTest(int head, const QPointF &at, Qt::HitTestAccuracy accuracy) const;
    void drawBand(QPainter *painter, int head, const QPointF &origin, const PaintContext &context,
                  const QRectF &clip) const;
    QRectF tableRect(QTextFrame *table) const;

    // The paragraphs of the last edit, until the event loop turns.
    struct Range
    {
        int first = 0;
        int count = 0;
        int budget = 0; // characters
        int end = -1;   // in a paragraph in pieces, where the edit ends in it
    };
    Range m_edited;
    mutable HeightIndex m_heights;
    // What is known of each paragraph besides its height.
    struct Paragraph
    {
        bool laidOut = false;
        qreal width = 0; // its widest line with its indents; 0 until laid out
        std::shared_ptr<ParagraphPieces> pieces;
        bool sourceStale = true; // the pieces' text and formats are from before a change
        std::int8_t objects = -1; // whether it holds inline objects; -1: not known yet
        int bandBack = -1;          // in a band: how many paragraphs after the band's first
        std::shared_ptr<Band> band; // on a band's first paragraph
    };
    mutable std::vector<Paragraph> m_paragraphs;
    mutable int m_pending = 0;  // paragraphs not laid out
    mutable int m_scanFrom = 0; // no paragraph before this one is pending
    // The widest paragraph's width, found again only when the widest may have become narrower.
    mutable qreal m_contentWidth = 0;
    mutable bool m_contentWidthStale = false;
    mutable Geometry m_geometry;
    qreal m_lineSpacing = 0;      // of the geometry's font, for estimates
    qreal m_averageCharWidth = 0;
    bool m_hold = false;
    bool m_changedWhileHeld = false;
    mutable bool m_anyLines = false; // some paragraph may hold lines
    mutable bool m_anyPieces = false; // some paragraph may be in pieces
    bool m_anyTables = false;         // some paragraph may lie in a table
    // The advance tables of the fonts met, shared with the probes made from it; a new text
    // starts a new one.
    std::shared_ptr<AdvanceTables> m_advances = std::make_shared<AdvanceTables>();
    QSizeF m_reportedSize;
    QElapsedTimer m_sinceReport;
    mutable bool m_sizeUnreported = false;
    int m_cursorWidth = 1;
    Decorations *m_decorations = nullptr;
    mutable QTimer m_background;
    PictureCache m_pictures;
};

} // namespace textlayout
