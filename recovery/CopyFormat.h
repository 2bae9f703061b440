#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// A recovery copy on disk: the document's RTF with a record of what it was, kept in an
// ignorable destination group just inside the document's closing brace, so the copy is
// RTF that any reader opens. The record comes last: a copy cut short has lost it.
namespace recovery {

struct CopyRecord
{
    QString name;   // the window's name for the document ("untitled" for a new one)
    QString path;   // where Save writes it; empty for a new document
    QDateTime time; // when the copy was taken

    bool operator==(const CopyRecord &) const = default;
};

// The copy of a document's RTF in the three pieces it is written as, the RTF itself not
// copied: the RTF up to its closing brace, the record, and the rest.
struct SealedCopy
{
    QByteArrayView head;
    QByteArray record;
    QByteArrayView tail;
};
SealedCopy sealPieces(const QByteArray &rtf, const CopyRecord &record);
// The copy's bytes in one.
QByteArray sealCopy(const QByteArray &rtf, const CopyRecord &record);

enum class CopyFault { None, Empty, NotRtf, Incomplete };

struct OpenedCopy
{
    CopyFault fault = CopyFault::None;
    QByteArray rtf; // the document's RTF, the record taken out
    CopyRecord record;
};

// Takes a copy's bytes apart.
OpenedCopy openCopy(const QByteArray &data);

} // namespace recovery
