/*
 * Packs a document's RTF together with a record of its name, path and time, and takes such a file
 * apart again. Sealing splits the RTF at its last closing brace and puts the record there; opening
 * looks for the record from the end and hands back the RTF without it. The stored length is the
 * record's own offset, so a copy whose record is not where it was written is refused.
 */
#include "recovery/CopyFormat.h"

#include <QByteArrayList>

namespace recovery {

namespace {

// RTF 1.9.1: a destination group starting with \* may be skipped by a reader that does not
// know its control word.
constexpr char Marker[] = "{\\*\\vemrarecovery ";

// Percent-encoding turns any ';', '=' or '}' in a value into %3B, %3D or %7D, so openCopy can
// split on the first two and end the record at the third.
QByteArray field(const char *key, const QString &value)
{
    return QByteArray(key) + '=' + value.toUtf8().toPercentEncoding();
}

bool isBlank(QByteArrayView bytes)
{
    for (const char c : bytes)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return false;
    return true;
}

} // namespace

// head and tail are views into rtf, which must outlive the result. For {\rtf1 hi} the last brace
// is at 9, so length=9 is recorded. Without a brace the record supplies the closing one itself.
SealedCopy sealPieces(const QByteArray &rtf, const CopyRecord &record)
{
    qsizetype close = rtf.lastIndexOf('}');
    if (close < 0)
        close = rtf.size();
    const QByteArray fields = QByteArrayList{
        field("name", record.name),
        field("path", record.path),
        field("time", record.time.toUTC().toString(Qt::ISODateWithMs)),
        "length=" + QByteArray::number(close),
    }.join(';');
    SealedCopy sealed{QByteArrayView(rtf).first(close), Marker + fields + '}', QByteArrayView(rtf).sliced(close)};
    if (close == rtf.size())
        sealed.record += '}';
    return sealed;
}

QByteArray sealCopy(const QByteArray &rtf, const CopyRecord &record)
{
    const SealedCopy sealed = sealPieces(rtf, record);
    return sealed.head.toByteArray() + sealed.record + sealed.tail.toByteArray();
}

OpenedCopy openCopy(const QByteArray &data)
{
    OpenedCopy copy;
    if (isBlank(data)) {
        copy.fault = CopyFault::Empty;
        return copy;
    }
    if (!data.startsWith("{\\rtf")) {
        copy.fault = CopyFault::NotRtf;
        return copy;
    }
    copy.fault = CopyFault::Incomplete;
    const qsizetype start = data.lastIndexOf(Marker);
    if (start < 0)
        return copy;
    const qsizetype fieldsAt = start + qsizetype(sizeof(Marker)) - 1;
    const qsizetype end = data.indexOf('}', fieldsAt);
    if (end < 0)
        return copy;
    // After the record: the document's closing brace and nothing else.
    const QByteArrayView tail = QByteArrayView(data).sliced(end + 1);
    if (!tail.startsWith('}') || !isBlank(tail.sliced(1)))
        return copy;

    bool haveLength = false;
    for (const QByteArray &pair : data.mid(fieldsAt, end - fieldsAt).split(';')) {
        const qsizetype eq = pair.indexOf('=');
        if (eq < 0)
            return copy;
        const QByteArray key = pair.left(eq);
        const QString value = QString::fromUtf8(QByteArray::fromPercentEncoding(pair.mid(eq + 1)));
        if (key == "name") {
            copy.record.name = value;
        } else if (key == "path") {
            copy.record.path = value;
        } else if (key == "time") {
            copy.record.time = QDateTime::fromString(value, Qt::ISODateWithMs);
        } else if (key == "length") {
            bool ok = false;
            haveLength = value.toLongLong(&ok) == start && ok;
        }
    }
    // The path may be empty, but a name and a matching length are required. On failure rtf stays
    // empty, though record may be partly filled.
    if (!haveLength || copy.record.name.isEmpty())
        return copy;
    copy.rtf = data.left(start) + tail.toByteArray();
    copy.fault = CopyFault::None;
    return copy;
}

} // namespace recovery
