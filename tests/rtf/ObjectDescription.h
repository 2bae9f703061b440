// What a document holds of pictures, fields, notes, comments, kept groups and parts, as one
// text for comparing: each run's text with what it carries in braces, paragraphs on lines of
// their own, the document's parts after them.
#pragma once

#include "rtf/Objects.h"

#include <QCryptographicHash>
#include <QHash>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>

namespace objects_test {

// Walks a document's blocks and their fragments and turns what each format carries into text, so
// that two documents can be checked by one string comparison. describe() starts a fresh Describer;
// run() hands each paragraph's fragments in order to fragment(), then adds the document-wide parts
// after the last paragraph. The field numbers are the only state kept between fragments, and they
// start at 1 again with each describe() call. Picture bytes show only as a size and a short hash,
// so a failed comparison stays readable.
inline QString sha256(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// A picture: its type, its bytes' count and the start of their hash, its words.
inline QString describePicture(const rtf::Picture &p)
{
    QString s = QStringLiteral("[picture %1 %2 bytes %3").arg(QString::fromLatin1(p.kind)).arg(p.data.size()).arg(sha256(p.data).left(8));
    // A goal of -1 by -1 is left out; with one side set both are printed, so a width of 1440 alone
    // gives "goal 1440x-1".
    if (p.goal.width() != -1 || p.goal.height() != -1)
        s += QStringLiteral(" goal %1x%2").arg(p.goal.width()).arg(p.goal.height());
    if (p.scaleX != 100 || p.scaleY != 100)
        s += QStringLiteral(" scale %1x%2").arg(p.scaleX).arg(p.scaleY);
    if (p.cropLeft || p.cropRight || p.cropTop || p.cropBottom)
        s += QStringLiteral(" crop %1,%2,%3,%4").arg(p.cropLeft).arg(p.cropRight).arg(p.cropTop).arg(p.cropBottom);
    if (!p.words.isEmpty())
        s += QStringLiteral(" words %1").arg(QString::fromLatin1(p.words));
    return s + u']';
}

inline QString keptText(const std::vector<rtf::KeptGroup> &groups)
{
    QStringList out;
    for (const rtf::KeptGroup &g : groups)
        out << QString::fromLatin1(g.rtf);
    return out.join(u' ');
}

// Fields are numbered in the order they come, so that two side by side show as two.
class Describer
{
public:
    QString run(const QTextDocument &doc)
    {
        QStringList lines;
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
            QString line;
            for (auto it = b.begin(); !it.atEnd(); ++it)
                line += fragment(it.fragment());
            // These groups come from the paragraph's own format, not from a fragment, so they go
            // after its last text, and an empty paragraph can show them too.
            const std::vector<rtf::KeptGroup> end = rtf::keptAtEnd(b.blockFormat());
            if (!end.empty())
                line += QStringLiteral("{kept at end %1}").arg(keptText(end));
            lines << line;
        }
        const rtf::DocumentParts parts = rtf::DocumentParts::of(&doc);
        for (const rtf::DocumentParts::Part &p : parts.parts)
            lines << QStringLiteral("%1: %2").arg(QString::fromLatin1(p.word), rtf::plainTextOfRtf(p.rtf));
        // An entry's text is used only when its words are empty.
        for (const rtf::DocumentParts::InfoEntry &e : parts.info)
            lines << QStringLiteral("info %1: %2").arg(QString::fromLatin1(e.word),
                                                     e.words.isEmpty() ? e.text : QString::fromLatin1(e.words));
        for (const rtf::KeptGroup &g : parts.kept)
            lines << QStringLiteral("document kept %1").arg(QString::fromLatin1(g.rtf));
        return lines.join(u'\n');
    }

private:
    QString fragment(const QTextFragment &f)
    {
        const QTextCharFormat format = f.charFormat();
        QStringList carries;
        const std::vector<rtf::KeptGroup> before = rtf::keptBefore(format);
        QString text;
        if (!before.empty())
            text += QStringLiteral("{kept %1}").arg(keptText(before));
        if (const auto picture = rtf::Picture::of(format)) {
            // Neighbouring characters with equal formats make one fragment, so the same picture
            // twice in a row is one fragment of length 2 and has to be printed twice.
            text += describePicture(*picture).repeated(f.length());
        } else if (const auto comment = rtf::Comment::of(format)) {
            text += QStringLiteral("[comment %1 %2 ref %3: %4]")
                        .arg(comment->initials, comment->author, QString::fromLatin1(comment->ref),
                             rtf::plainTextOfRtf(comment->rtf));
        } else if (format.objectType() == rtf::NoteMarkObject) {
            text += QStringLiteral("[mark]");
        } else {
            text += f.text();
        }
        for (const rtf::Field &field : rtf::fieldsOf(format)) {
            // The number is the count of ids seen so far plus one, taken before the insert: ids 7,
            // 3, 7 come out as fields 1, 2, 1. A field split over several fragments keeps its
            // number.
            if (!m_fieldNumbers.contains(field.id))
                m_fieldNumbers.insert(field.id, int(m_fieldNumbers.size()) + 1);
            // The number is filled in first; instruction and flags then go in together in one
            // pass, so a "%3" inside an instruction is not taken for a place marker.
            carries << QStringLiteral("field %1 %2%3").arg(m_fieldNumbers.value(field.id)).arg(QString::fromLatin1(field.instruction).trimmed(),
                                                                                              QString::fromLatin1(field.flags));
        }
        if (format.isAnchor())
            carries << QStringLiteral("link %1").arg(format.anchorHref());
        if (rtf::isAutoNumber(format))
            carries << QStringLiteral("number");
        if (const auto note = rtf::Note::of(format))
            carries << QStringLiteral("%1 %2").arg(note->endnote ? u"endnote" : u"footnote", rtf::plainTextOfRtf(note->rtf));
        const QList<QByteArray> ranges = rtf::commentRangesOf(format);
        if (!ranges.isEmpty())
            carries << QStringLiteral("commented %1").arg(QString::fromLatin1(ranges.join(',')));
        if (const auto object = rtf::objectOf(format))
            carries << QStringLiteral("object %1 bytes").arg(object->rtf.size());
        if (carries.isEmpty())
            return text;
        // A link on "here" gives "here{link TARGET}". Both arguments go in at once, so a "%2" in
        // the document's text stays as it is.
        return QStringLiteral("%1{%2}").arg(text, carries.join(QStringLiteral("; ")));
    }

    QHash<int, int> m_fieldNumbers;
};

inline QString describe(const QTextDocument &doc)
{
    return Describer().run(doc);
}

} // namespace objects_test
