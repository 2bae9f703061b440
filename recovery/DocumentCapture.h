#pragma once

#include "rtf/Objects.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QTextFormat>
#include <QVarLengthArray>

#include <memory>
#include <vector>

class QTextBlock;
class QTextDocument;

namespace recovery {

// What a document held at one moment, by the editor's thread's formats: its paragraphs,
// each with its formats and its runs of text and the cells it stands in, the lists and the
// tables they belong to and the default font. Immutable once taken, so another thread may
// write it out.
class Snapshot
{
public:
    // A document of its own, made in the calling thread, holding what was captured.
    std::unique_ptr<QTextDocument> rebuild() const;
    // That document as RTF.
    QByteArray rtf() const;

private:
    friend class DocumentCapture;
    class Rebuilder;
    struct Run
    {
        int length;
        int format; // an index into formats
    };
    // A cell a paragraph stands in: its table's object index, its row and column.
    struct Place
    {
        int table;
        int row;
        int column;
        friend bool operator==(const Place &, const Place &) = default;
    };
    struct Paragraph
    {
        int format;     // the block format's index
        int charFormat; // the block's own character format's index (a cell's first: the cell's)
        QString text;
        QVarLengthArray<Run, 2> runs;
        QVarLengthArray<Place, 1> cells; // from the outermost table in; none outside tables
    };
    struct Table
    {
        int rows;
        int columns;
        QTextFormat format;
    };
    std::vector<std::shared_ptr<const Paragraph>> m_paragraphs;
    QList<QTextFormat> m_formats;    // the document's formats, by index
    QHash<int, QTextFormat> m_lists; // each list's format, by its object index
    QHash<int, Table> m_tables;      // each table's shape, by its object index
    QString m_defaultFont;           // QFont::toString()
    rtf::DocumentParts m_parts;      // headers, footers, information, kept groups
};

// Takes a snapshot of a document in steps, between which the document may be edited: the
// paragraphs captured so far follow each edit (the ones it touched are taken again), so
// the finished snapshot is the document as it is when it is taken, however long the
// capture ran. Every step ends by its deadline, so a large document never holds up the
// editor's thread for long.
class DocumentCapture
{
public:
    explicit DocumentCapture(QTextDocument *document);
    ~DocumentCapture();
    DocumentCapture(const DocumentCapture &) = delete;
    DocumentCapture &operator=(const DocumentCapture &) = delete;

    // Captures paragraphs until the deadline (at least one) or until the document is
    // done; true when a snapshot can be taken.
    bool step(const QDeadlineTimer &deadline);
    // The snapshot once step() returned true, or null when the capture lost track of the
    // document; the capture then starts again.
    std::shared_ptr<const Snapshot> take();

    // How often the capture started again from the top (edits it could not follow).
    int restarts() const { return m_restarts; }

private:
    using Paragraph = Snapshot::Paragraph;
    // tables: the document may hold some, so the paragraph's cells are looked up.
    static std::shared_ptr<const Paragraph> capture(const QTextBlock &block, bool tables);
    void contentsChanged(int position, int removed, int added);
    // Takes the paragraphs from one up to another out of the count of characters.
    void forget(int from, int to);
    void restart();

    QPointer<QTextDocument> m_document;
    QMetaObject::Connection m_connection;
    // The first paragraphs of the document, in order; a null one was touched by an edit
    // and is taken again by the next step.
    std::vector<std::shared_ptr<const Paragraph>> m_paragraphs;
    size_t m_firstStale = 0; // no null entry before this one
    qsizetype m_characters = 0; // in the paragraphs captured, each with its separator
    int m_blockCount = 0;    // the document's paragraphs at the last edit seen
    int m_restarts = 0;
};

} // namespace recovery
