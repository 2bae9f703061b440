#pragma once

// A long paragraph laid out in pieces: each piece is a QTextLayout of a few thousand of its
// characters, starting at one of its line starts. Qt analyses and lays out a whole layout
// again after any change to its text; in pieces, an edit costs the pieces near it, not the
// paragraph. Not for use outside platform/.

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QList>
#include <QString>
#include <QTextLayout>
#include <QTextOption>

#include <array>
#include <memory>
#include <vector>

namespace plat::richedit {

// Advances of the characters of one font, the first 128 kept once measured.
class Advances
{
public:
    explicit Advances(const QFont &font);
    qreal of(QChar c) const;

private:
    QFontMetricsF m_metrics;
    mutable std::array<qreal, 128> m_ascii;
};

// The advance tables of the fonts a layout met. A table lives as long as its store, which
// never drops one: whoever reads a table holds the store (see PieceSource).
class AdvanceTables
{
public:
    // The table of the font, made the first time it is asked for.
    int indexOf(const QFont &font);
    const Advances &at(int index) const { return *m_tables[size_t(index)]; }
    int size() const { return int(m_tables.size()); }

private:
    std::vector<std::unique_ptr<Advances>> m_tables;
    QHash<QFont, int> m_index;
};

// The text's runs of one font each, from the start of each, with its table's index.
struct Run
{
    int start;
    int table;
};

// True when the word starting at start (after any spaces) is wider than width: such a line
// is broken anywhere. The cost is bounded by the line.
bool longWordAt(const QString &text, int start, qreal width, const std::vector<Run> &runs,
                const AdvanceTables &tables);

// The first of a layout's first lines whose rectangle holds y: where lines overlap (a
// negative leading), the upper one, as in the stock layout.
int lineIndexAtY(const QTextLayout &layout, int lines, qreal y);

// A length as the stock layout holds it, in 64ths of a pixel, cut and rounded.
qreal fixed(qreal v);
qreal fixed64(qreal v);

// What decides where a paragraph's lines break and stand besides its text.
struct PieceShape
{
    qreal left = 0;        // the left indent
    qreal right = 0;       // the right indent
    qreal available = 0;   // a line's room without the first-line indent
    qreal firstIndent = 0;
    int alignment = 0;
    int direction = 0;
    friend bool operator==(const PieceShape &, const PieceShape &) = default;
};

// What a long paragraph's lines are made of; given again before each use after a change.
struct PieceSource
{
    QString text;
    QFont font;                               // the document's default font
    QList<QTextLayout::FormatRange> formats; // the characters' formats over the whole text
    QTextOption option;                       // direction, alignment, tabs
    std::vector<Run> runs;                    // for the probe of long words
    std::shared_ptr<const AdvanceTables> advances; // the runs' tables, held as long as they are
    PieceShape shape;
    qreal top = 0;                            // the paragraph's space above
    qreal lineSpacing = 0;                    // for estimates of what is not laid out yet
    qreal charWidth = 0;
};

class ParagraphPieces
{
public:
    struct Piece
    {
        int start = 0;   // in the paragraph's text
        int length = 0;  // the characters of its lines
        int lines = 0;
        int firstLine = 0; // its first line's number in the paragraph (exact for laid out pieces)
        qreal y = 0;      // its first line's top in the paragraph (exact for laid out pieces)
        qreal height = 0; // to the first line of the piece after it
        qreal bottom = 0; // of its last line, from y
        qreal width = 0;  // its widest line with the indents
        std::shared_ptr<QTextLayout> layout;
        int end() const { return start + length; }
    };
    // A display line of the paragraph; the line's x is in the paragraph, its y in the piece.
    struct Line
    {
        const Piece *piece = nullptr;
        QTextLine line;
        int number = 0; // in the paragraph
        bool isValid() const { return piece && line.isValid(); }
    };

    void setSource(PieceSource source);
    const PieceSource &source() const { return m_source; }
    // The text changed there and is length characters now: pieces near the change are laid
    // out again when asked for; the ones after it are kept for their line counts and may
    // join the new lines as they were.
    void edit(int position, int removed, int added, int length);

    // The pieces of a paragraph made of the first keep characters of head's text, others,
    // and tail's text from tailFrom on, length characters in all (a paragraph split or
    // joined): head's before the change, and tail's after it to join the new lines.
    void splice(const ParagraphPieces *head, int keep, const ParagraphPieces *tail, int tailFrom, int length);
    int length() const { return m_length; }

    bool complete() const;
    // Lays out one more piece; false when complete.
    bool step();
    // Lays out until the laid out lines hold the position, the line, the height (from the
    // paragraph's top), or the whole paragraph; true if it laid out anything.
    bool layoutTo(int position);
    bool layoutToLine(int line);
    bool layoutToY(qreal y);
    void layoutAll();

    // The whole paragraph's figures, estimated where it is not laid out yet.
    int lineCount() const;
    qreal bottom() const; // of its last line from the paragraph's top
    qreal width() const;  // of the widest laid out line

    // Laid out pieces, from the start of the paragraph.
    int laidOut() const { return m_valid; }
    const Piece &piece(int i) const { return m_pieces[size_t(i)]; }
    // Lines among those laid out; invalid when not laid out yet.
    Line lineAt(int number) const;
    Line lineFor(int position) const;
    Line lineAtY(qreal y) const; // the line at height y (from the paragraph's top)

    // Text an input method is composing at position, with the formats it shows in (in the
    // paragraph's terms, the composed text counted in).
    struct Preedit
    {
        int position = 0;
        QString text;
        QList<QTextLayout::FormatRange> formats;
    };
    // The laid out piece that holds position, laid out again with the composed text in it;
    // its index is in *index, -1 when no laid out piece holds it.
    Piece withPreedit(const Preedit &preedit, int *index) const;

    // A piece is laid out from about this many characters.
    static constexpr int PieceLength = 2048;

private:
    int validEnd() const { return m_valid > 0 ? m_pieces[size_t(m_valid - 1)].end() : 0; }
    qreal validBottom() const;
    // A piece from start on; with preedit, of exactly length characters and the composed
    // text.
    Piece makePiece(int start, const Preedit *preedit = nullptr, int length = 0) const;
    qreal estimateHeight(int chars) const;
    int estimateLines(int chars) const;
    // Estimated lines and height of what is not laid out.
    void rest(int *lines, qreal *height) const;

    PieceSource m_source;
    std::vector<Piece> m_pieces; // by start; the first m_valid are laid out and contiguous
    int m_valid = 0;
    int m_length = 0; // of the text as the last edit left it
};

} // namespace plat::richedit
