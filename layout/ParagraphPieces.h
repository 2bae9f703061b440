#pragma once

// A long paragraph laid out in pieces: each piece is a QTextLayout of a few thousand of its
// characters, starting at one of its line starts. Qt analyses and lays out a whole layout
// again after any change to its text; in pieces, an edit costs the pieces near it, not the
// paragraph.

#include "layout/LineBreaker.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QTextLayout>
#include <QTextOption>

#include <memory>
#include <vector>

namespace textlayout {

// What a long paragraph's lines are made of; given again before each use after a change.
struct PieceSource
{
    QString text;
    QFont font;                               // the document's default font
    QList<QTextLayout::FormatRange> formats; // the characters' formats over the whole text
    QTextOption option;                       // direction, alignment, tabs
    ParagraphShape shape;
    WordProbe probe;                          // of the whole text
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
        bool wordsOnlyBefore = false; // the breaking rule it was laid out with, and after it
        bool wordsOnlyAfter = false;
        std::shared_ptr<QTextLayout> layout;
        int end() const { return start + length; }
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
    // Lines among those laid out (the line's x is in the paragraph, its y in the piece);
    // invalid when not laid out yet.
    LineRef lineAt(int number) const;
    LineRef lineFor(int position) const;
    LineRef lineAtY(qreal y) const; // the line at height y (from the paragraph's top)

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
    bool validWordsOnly() const { return m_valid > 0 && m_pieces[size_t(m_valid - 1)].wordsOnlyAfter; }
    qreal validBottom() const;
    LineRef refOf(const Piece &piece, int line) const;
    // A piece from start on, laid out by the given rule; with preedit, of exactly length
    // characters and the composed text. Its lines stop at the start of a kept piece after
    // it that they meet.
    Piece makePiece(int start, bool wordsOnly, const Preedit *preedit = nullptr, int length = 0) const;
    std::shared_ptr<QTextLayout> pieceLayout(int start, int end, const Preedit *preedit) const;
    qreal estimateHeight(int chars) const;
    int estimateLines(int chars) const;
    // Estimated lines and height of what is not laid out.
    void rest(int *lines, qreal *height) const;

    PieceSource m_source;
    std::vector<Piece> m_pieces; // by start; the first m_valid are laid out and contiguous
    int m_valid = 0;
    int m_length = 0; // of the text as the last edit left it
};

} // namespace textlayout
