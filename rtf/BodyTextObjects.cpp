// What the readers of fields, notes, pictures and kept groups add to a text: properties on
// characters read, object characters, and groups kept before a character.

#include "rtf/BodyText.h"

#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace rtf::reader {

// Takes a position that since(), tag() and dropKeptSince() compare with later. Waiting input is
// flushed first, so what was read before the mark is not counted as coming after it.
BodyText::Mark BodyText::mark()
{
    flushLead();
    flushSurrogate();
    return {m_paragraphs, m_para.text.size(), m_para.kept.size(), m_deferred, m_para.marker.size()};
}

bool BodyText::since(const Mark &mark)
{
    // A lead byte waiting for its trail is a character read.
    flushLead();
    // The counts are compared before the offsets, because an offset means something only inside
    // its own paragraph: after a paragraph end the text may be shorter than mark.offset though
    // much was read.
    return mark.paragraph < m_paragraphs || mark.deferred < m_deferred || m_para.text.size() > mark.offset
           || m_para.marker.size() > mark.marker;
}

// Applies change from the mark to the present end, in two parts: characters already in the
// document are altered at once, those of the current paragraph get a Tag that putTagged() applies.
void BodyText::tag(const Mark &from, Change change)
{
    qsizetype start = from.offset;
    if (from.paragraph < m_paragraphs || from.deferred < m_deferred) {
        // Paragraphs already in the document are changed there: they are the last ones put,
        // one after the other, unless cells' paragraphs came between, which wait for their
        // table (a range from the text into a table keeps only the part in this paragraph).
        QTextBlock block;
        // Counts back from the cursor's block, the last paragraph put: with a mark in paragraph 3
        // and m_paragraphs now 5, the block wanted is 5 - 1 - 3 = 1 before it. If paragraphs were
        // deferred since, block stays invalid and the document is left alone.
        if (from.deferred == m_deferred)
            block = m_cursor.document()->findBlockByNumber(m_cursor.block().blockNumber()
                                                           - (m_paragraphs - 1 - from.paragraph));
        if (block.isValid()) {
            const auto shift = m_markerShift.find(from.paragraph);
            const int position = block.position() + int(start) + (shift != m_markerShift.end() ? shift->second : 0);
            changeInDocument(position, m_cursor.position(), change);
        }
        start = 0;
    }
    // An empty range gets no tag. The change is moved from here, so this has to stay after
    // changeInDocument(), which still calls it.
    if (m_para.text.size() > start)
        m_para.tags.push_back({start, m_para.text.size(), std::move(change)});
}

void BodyText::hangNote(Change note, const QTextCharFormat &ownMark)
{
    const QString &text = m_para.text;
    // A paragraph with nothing but its marker gives the note to the marker, once, and not while
    // the marker itself is being read.
    if (text.isEmpty() && !m_para.marker.isEmpty() && m_state.group().dest != Dest::Marker && !m_para.markerNote) {
        m_para.markerNote = std::move(note);
        return;
    }
    if (text.isEmpty()) {
        appendObject(ownMark);
        // The index is that of the tag appendObject() has just pushed, so nothing may add a tag in
        // between.
        if (!m_para.leadingNote)
            m_para.leadingNote = Paragraph::LeadingNote{m_para.tags.size() - 1, std::move(note)};
        return;
    }
    // A surrogate pair is tagged whole: for a text of just one pair, start goes from 1 back to 0.
    qsizetype start = text.size() - 1;
    if (start > 0 && text[start].isLowSurrogate() && text[start - 1].isHighSurrogate())
        --start;
    m_para.tags.push_back({start, text.size(), std::move(note)});
}

void BodyText::appendObject(const QTextCharFormat &object)
{
    beforeText(m_state.group().chars);
    out().append(QChar(QChar::ObjectReplacementCharacter));
    const qsizetype at = m_para.text.size() - 1;
    m_para.tags.push_back({at, at + 1, [object](QTextCharFormat &f) { f.merge(object); }});
}

// Files the group under the present text size, the index of the next character to come. If none
// comes, keepAtEnd() finds the index at or past the end and moves the group to the block.
void BodyText::keepBefore(KeptGroup group)
{
    flushLead();
    flushSurrogate();
    m_para.kept.emplace_back(m_para.text.size(), std::move(group));
}

// Once the paragraph has changed, mark.kept counts another paragraph's groups, so nothing is
// dropped.
void BodyText::dropKeptSince(const Mark &mark)
{
    if (mark.paragraph == m_paragraphs && mark.deferred == m_deferred && mark.kept < m_para.kept.size())
        m_para.kept.resize(mark.kept);
}

// Works fragment by fragment, since setCharFormat() replaces the whole format: each piece starts
// from its own format and change alters that copy.
void BodyText::changeInDocument(int from, int to, const Change &change)
{
    QTextDocument *document = m_cursor.document();
    struct Piece
    {
        int start;
        int end;
        QTextCharFormat format;
    };
    // Setting a format splits the fragments: the pieces are found first.
    std::vector<Piece> pieces;
    for (QTextBlock block = document->findBlock(from); block.isValid() && block.position() < to; block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const int start = std::max(from, f.position());
            const int end = std::min(to, f.position() + f.length());
            if (start < end)
                pieces.push_back({start, end, f.charFormat()});
        }
    }
    QTextCursor cursor(document);
    for (Piece &p : pieces) {
        change(p.format);
        cursor.setPosition(p.start);
        cursor.setPosition(p.end, QTextCursor::KeepAnchor);
        cursor.setCharFormat(p.format);
    }
}

void BodyText::keepAtEnd(QTextBlockFormat &block, KeptAt &kept, qsizetype size)
{
    std::vector<KeptGroup> atEnd;
    for (auto it = kept.begin(); it != kept.end();) {
        if (it->first >= size) {
            atEnd.push_back(std::move(it->second));
            it = kept.erase(it);
        } else {
            ++it;
        }
    }
    if (!atEnd.empty())
        setKeptAtEnd(block, atEnd);
}

// Cuts the text wherever a format, tag or kept group begins or ends, then inserts each run with
// one format. Ten characters with segments at 0 and 4 and a tag from 2 to 6 give cuts 0, 2, 4, 6,
// 10, so four runs.
void BodyText::putTagged(QTextCursor &cursor, const QString &text, const std::vector<Segment> &segments,
                         const std::vector<Tag> &tags, KeptAt &kept)
{
    if (text.isEmpty() || segments.empty())
        return;
    std::vector<qsizetype> cuts{0, text.size()};
    for (const Segment &s : segments)
        cuts.push_back(s.start);
    for (const Tag &t : tags) {
        cuts.push_back(std::clamp<qsizetype>(t.start, 0, text.size()));
        cuts.push_back(std::clamp<qsizetype>(t.end, 0, text.size()));
    }
    // The second cut gives the character after a group a run of its own, so the group is not
    // spread over the characters that follow.
    for (const auto &k : kept) {
        cuts.push_back(k.first);
        cuts.push_back(k.first + 1);
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    std::size_t segment = 0;
    for (std::size_t c = 0; c + 1 < cuts.size(); ++c) {
        const qsizetype start = cuts[c];
        const qsizetype end = std::min(cuts[c + 1], text.size());
        if (start >= end)
            continue;
        // Moves forward only, which relies on the segments being ordered by start.
        while (segment + 1 < segments.size() && segments[segment + 1].start <= start)
            ++segment;
        QTextCharFormat format = m_formats[segments[segment].format];
        std::vector<KeptGroup> before;
        for (const auto &k : kept)
            if (k.first == start)
                before.push_back(k.second);
        if (!before.empty())
            setKeptBefore(format, before);
        // In the order they were given: an outer field wraps an inner one given before it.
        for (const Tag &t : tags)
            if (t.start <= start && t.end >= end)
                t.change(format);
        cursor.insertText(QString::fromRawData(text.constData() + start, end - start), format);
    }
}

} // namespace rtf::reader
