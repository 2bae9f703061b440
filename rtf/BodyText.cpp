#include "rtf/BodyText.h"

#include "rtf/Indents.h"
#include "rtf/Rtf.h"
#include "rtf/Scripts.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>

namespace rtf::reader {

namespace {

constexpr int BulletNfc = 23;
constexpr int MaxListLevels = 9;

// The character a symbol word stands for, or 0 for the breaks.
char16_t characterOf(Word word)
{
    switch (word) {
    case Word::Line: return 0x2028;
    case Word::Tab: return '\t';
    case Word::EmDash: return 0x2014;
    case Word::EnDash: return 0x2013;
    case Word::EmSpace: return 0x2003;
    case Word::EnSpace: return 0x2002;
    case Word::LQuote: return 0x2018;
    case Word::RQuote: return 0x2019;
    case Word::LDblQuote: return 0x201C;
    case Word::RDblQuote: return 0x201D;
    case Word::Bullet: return 0x2022;
    case Word::Zwj: return 0x200D;
    case Word::Zwnj: return 0x200C;
    case Word::LtrMark: return 0x200E;
    case Word::RtlMark: return 0x200F;
    default: return 0;
    }
}

} // namespace

RunFormats::RunFormats(const ReadState &state, const QTextCharFormat &base)
    : m_state(state)
    , m_base(base)
    , m_baseRun(RunFormat::of(base))
{
}

int RunFormats::indexOf(const CharProps &chars)
{
    const auto known = m_byProps.find(chars);
    if (known != m_byProps.end())
        return known->second;
    // Different words can give the same format; runs of equal formats are one run.
    const RunFormat run = runFormat(chars);
    int index;
    const auto same = m_byRun.constFind(run);
    if (same != m_byRun.constEnd()) {
        index = same.value();
    } else {
        index = int(m_formats.size());
        QTextCharFormat format = m_base;
        run.applyTo(format);
        m_formats.push_back(std::move(format));
        m_byRun.insert(run, index);
    }
    m_byProps.emplace(chars, index);
    return index;
}

RunFormat RunFormats::runFormat(const CharProps &chars) const
{
    RunFormat run = m_baseRun;
    if (const Font *font = m_state.document.font(chars.font)) {
        if (!font->name.isEmpty())
            run.face = font->name;
        run.charset = font->charset;
    }
    if (chars.halfPoints > 0)
        run.points = chars.halfPoints / 2.0;
    else if (!(run.points > 0))
        run.points = 12;
    run.bold = chars.bold;
    run.italic = chars.italic;
    run.underline = chars.underline;
    run.strikeOut = chars.strike;
    run.hidden = chars.hidden;
    run.vertical = chars.vertical;
    // Text not to be proofed takes the language that says so.
    run.language = chars.noProof ? rtf::NoProofingLanguage : chars.language;
    run.color = colorAt(chars.color);
    // A highlight lies over the character's shading.
    run.background = colorAt(chars.highlight);
    if (!run.background)
        run.background = colorAt(chars.shading);
    return run;
}

std::optional<QRgb> RunFormats::colorAt(int index) const
{
    const std::vector<Color> &colors = m_state.document.colors;
    if (index <= 0 || std::size_t(index) >= colors.size() || colors[std::size_t(index)].automatic)
        return std::nullopt;
    return colors[std::size_t(index)].color.rgb() & 0xFFFFFF;
}

BodyText::BodyText(ReadState &state, QTextDocument *document, const QTextCharFormat &base, Dest own)
    : m_state(state)
    , m_cursor(document)
    , m_formats(state, base)
    , m_tables(state, *this)
    , m_own(own)
{
}

void BodyText::begin()
{
    m_para.text.reserve(4096);
}

void BodyText::finish()
{
    // Truncated input keeps what was read: the open paragraph is kept if it holds anything.
    flushLead();
    flushSurrogate();
    // A note waiting on the marker makes the paragraph one.
    const bool broken = m_para.text.isEmpty() && !m_para.markerNote;
    if (!broken)
        insertParagraph(m_tables.paragraphDepth());
    bool tableLast = false;
    if (m_tables.open() && m_tables.close(m_cursor, m_freshBlock)) {
        m_freshBlock = true;
        m_list = nullptr;
        tableLast = true;
    }
    m_endedWithBreak = m_anyParagraph && !tableLast && broken;
    if (!m_anyParagraph && !tableLast) {
        insertParagraph(0);
    } else if (broken && !tableLast && !m_para.kept.empty()) {
        // Groups after the last break stay with the last paragraph.
        QTextBlockFormat block = m_cursor.blockFormat();
        std::vector<KeptGroup> kept = keptAtEnd(block);
        for (auto &k : m_para.kept)
            kept.push_back(std::move(k.second));
        setKeptAtEnd(block, kept);
        m_cursor.setBlockFormat(block);
    }
    if (tableLast) {
        // Qt's paragraph after a table the file ends with.
        QTextBlockFormat gap = m_cursor.blockFormat();
        gap.setProperty(TableGapProperty, true);
        m_cursor.setBlockFormat(gap);
    }
}

void BodyText::beginMarker()
{
    m_para.marker.clear();
    m_para.markerFormat = -1;
}

void BodyText::text(std::string_view text)
{
    // A right-to-left run shows all its text with its right-to-left properties; elsewhere
    // they are for right-to-left letters only, which then go one by one.
    const CharProps &chars = m_state.group().chars;
    CharProps own;
    const bool rtlProps = chars.hasRtlProps();
    beforeText(rtlProps && chars.rtlRun ? rightToLeftChars(chars, own) : chars);
    const bool watchRtl = rtlProps && !chars.rtlRun;
    std::size_t i = 0;
    const CodePage *page = m_state.codePage;
    if (!page->isDoubleByte() && m_pendingLead < 0) {
        QString &to = out();
        const qsizetype at = to.size();
        to.resize(at + qsizetype(text.size()));
        QChar *p = to.data() + at;
        for (; i < text.size(); ++i) {
            const char16_t c = page->toUnicode(static_cast<unsigned char>(text[i]));
            if (isControl(c))
                continue;
            if (watchRtl && c >= 0x0590 && isRightToLeft(c))
                break;
            *p++ = QChar(c);
        }
        to.truncate(p - to.data());
        if (i == text.size())
            return;
    }
    for (; i < text.size(); ++i)
        byte(static_cast<unsigned char>(text[i]));
}

void BodyText::byte(unsigned char byte)
{
    const CodePage *page = m_state.codePage;
    if (m_pendingLead >= 0) {
        const auto lead = static_cast<unsigned char>(m_pendingLead);
        m_pendingLead = -1;
        QString pair;
        m_state.converter.appendPair(*page, lead, byte, pair);
        for (const QChar c : pair)
            appendChar(c.unicode());
        return;
    }
    if (page->isDoubleByte() && page->isLeadByte(byte)) {
        m_pendingLead = byte;
        return;
    }
    const char16_t c = page->toUnicode(byte);
    if (!isControl(c))
        appendChar(c);
}

void BodyText::lowSurrogate(char16_t unit)
{
    if (!m_highSurrogate) {
        appendChar(0xFFFD);
        return;
    }
    const char16_t high = m_highSurrogate;
    m_highSurrogate = 0;
    beforeText(m_state.group().chars);
    QString &to = out();
    to.append(QChar(high));
    to.append(QChar(unit));
}

bool BodyText::word(Word word, const Token &)
{
    // Breaks end the body's paragraphs; a marker's text has none.
    const bool body = m_state.group().dest == m_own;
    switch (word) {
    case Word::Par:
        if (body)
            endParagraph();
        return true;
    case Word::Row:
    case Word::NestRow:
        if (body)
            endRow(word);
        return true;
    case Word::Cell:
    case Word::NestCell:
        if (body)
            endCell(word);
        return true;
    case Word::Sect:
    case Word::Page:
        // A page or section break ends a paragraph that is still open; it adds none.
        if (body && !m_para.text.isEmpty())
            endParagraph();
        return true;
    case Word::FootnoteMark:
        // The note's number, which the writer writes as the word again.
        if (body) {
            const Mark at = mark();
            // The body's marks are counted; a note shows its own number, and a header or a
            // comment (which the writer puts before the body) counts none.
            const int number = m_ownNumber > 0          ? m_ownNumber
                               : m_own == Dest::Body ? ++m_state.document.footnotes
                                                     : std::max(1, m_state.document.footnotes);
            for (const QChar c : QString::number(number))
                appendChar(c.unicode());
            tag(at, [serial = ++m_marks](QTextCharFormat &f) { setAutoNumber(f, serial); });
        }
        return true;
    default:
        if (const char16_t c = characterOf(word)) {
            appendChar(c);
            return true;
        }
        return false; // not a break nor a character: a property's word
    }
}

void BodyText::endLead()
{
    m_pendingLead = -1;
    appendChar(0xFFFD);
}

void BodyText::endSurrogate()
{
    m_highSurrogate = 0;
    appendChar(0xFFFD);
}

void BodyText::appendToNewRun(char16_t c, const CharProps &chars)
{
    // A half character left over when the input ends in another destination.
    const Dest dest = m_state.group().dest;
    if (dest != m_own && dest != Dest::Marker)
        return;
    beforeText(chars);
    out().append(QChar(c));
}

void BodyText::beforeText(const CharProps &chars)
{
    flushSurrogate();
    if (m_state.group().dest == Dest::Marker) {
        if (m_para.markerFormat < 0)
            m_para.markerFormat = m_formats.indexOf(chars);
        return;
    }
    if (m_lastFormat < 0 || !(chars == m_lastChars)) {
        m_lastFormat = m_formats.indexOf(chars);
        m_lastChars = chars;
    }
    std::vector<Segment> &segments = m_para.segments;
    if (segments.empty() || segments.back().format != m_lastFormat) {
        if (!segments.empty() && segments.back().start == m_para.text.size())
            segments.back().format = m_lastFormat;
        else
            segments.push_back({m_para.text.size(), m_lastFormat});
    }
}

void BodyText::endParagraph()
{
    flushLead();
    flushSurrogate();
    insertParagraph(m_tables.paragraphDepth());
}

void BodyText::endCell(Word word)
{
    flushLead();
    flushSurrogate();
    const int depth = m_tables.cellDepth(word);
    if (depth < 0) {
        // A cell nested deeper than the tables kept: its text stays, as a paragraph.
        insertParagraph(MaxTableDepth);
        return;
    }
    insertParagraph(depth);
    m_tables.endCell(depth);
}

void BodyText::endRow(Word word)
{
    flushLead();
    flushSurrogate();
    const int depth = m_tables.rowDepth(word);
    // Text after the row's last cell is a cell of its own.
    if (!m_para.text.isEmpty()) {
        insertParagraph(depth < 0 ? MaxTableDepth : depth);
        if (depth >= 0)
            m_tables.endCell(depth);
    }
    if (depth >= 0)
        m_tables.endRow(depth);
}

bool BodyText::isBullet(const ParaProps &para) const
{
    if (para.ls > 0) {
        const DocumentState &doc = m_state.document;
        const auto o = doc.overrides.find(para.ls);
        if (o != doc.overrides.end()) {
            const auto l = doc.lists.find(o->second);
            if (l != doc.lists.end()) {
                const std::vector<int> &levels = l->second;
                const int level = std::clamp(para.ilvl, 0, MaxListLevels - 1);
                if (std::size_t(level) < levels.size())
                    return levels[std::size_t(level)] == BulletNfc;
                return false;
            }
        }
    }
    return para.pnBullet;
}

qsizetype BodyText::prependMarker(bool bullet)
{
    std::optional<FormatChange> note = std::move(m_para.markerNote);
    m_para.markerNote.reset();
    if (!note && !bullet && m_para.leadingNote && !m_para.marker.isEmpty()
        && m_para.text.startsWith(QChar::ObjectReplacementCharacter)) {
        // A note given a mark of its own before the marker came hangs on the marker standing
        // as text before it, as it reads back once saved.
        note = std::move(m_para.leadingNote->note);
        m_para.tags.erase(m_para.tags.begin() + qsizetype(m_para.leadingNote->tag));
        m_para.text.remove(0, 1);
        for (Segment &s : m_para.segments)
            s.start = std::max<qsizetype>(0, s.start - 1);
        for (Tag &t : m_para.tags) {
            t.start = std::max<qsizetype>(0, t.start - 1);
            t.end = std::max<qsizetype>(0, t.end - 1);
        }
        for (auto &k : m_para.kept)
            k.first = std::max<qsizetype>(0, k.first - 1);
    }
    m_para.leadingNote.reset();
    // A note read before any text hangs on the marker's last character; where a bullet takes
    // the marker's place, on a mark of its own there.
    const bool ownMark = note && bullet;
    if (ownMark)
        m_para.marker = QString(QChar::ObjectReplacementCharacter);
    qsizetype shift = 0;
    if ((!bullet || ownMark) && !m_para.marker.isEmpty()) {
        // A numbered item keeps its number as text: our lists have bullets only.
        const int format = m_para.markerFormat >= 0 ? m_para.markerFormat : 0;
        if (m_formats.empty())
            m_formats.indexOf(CharProps());
        m_para.text.prepend(m_para.marker);
        shift = m_para.marker.size();
        for (Segment &s : m_para.segments)
            s.start += shift;
        for (Tag &t : m_para.tags) {
            t.start += shift;
            t.end += shift;
        }
        for (auto &k : m_para.kept)
            k.first += shift;
        m_para.segments.insert(m_para.segments.begin(), Segment{0, format});
    }
    if (note && shift > 0) {
        qsizetype at = shift - 1;
        if (at > 0 && m_para.text[at].isLowSurrogate() && m_para.text[at - 1].isHighSurrogate())
            --at;
        if (ownMark)
            m_para.tags.push_back({0, 1, [note = *note](QTextCharFormat &f) {
                                       note(f);
                                       f.setObjectType(NoteMarkObject);
                                   }});
        else
            m_para.tags.push_back({at, shift, std::move(*note)});
    }
    m_para.marker.clear();
    m_para.markerFormat = -1;
    return shift;
}

void BodyText::insertParagraph(int depth)
{
    const ParaProps &para = m_state.group().para;
    const bool bullet = isBullet(para);
    QTextBlockFormat block;
    block.setAlignment(para.align);
    Indents indents;
    indents.first = int(std::clamp<qint64>(qint64(para.li) + para.fi, -(1 << 24), 1 << 24));
    indents.rest = int(std::clamp<qint64>(-qint64(para.fi), -(1 << 24), 1 << 24));
    indents.right = para.ri;
    applyIndents(block, indents, bullet);
    const qsizetype shift = prependMarker(bullet);
    const std::vector<Segment> &segments = m_para.segments;
    const int blockChars = segments.empty() ? m_formats.indexOf(m_state.group().chars) : segments.front().format;

    if (depth > 0) {
        // A cell's paragraph waits for its table to be complete.
        ReadParagraph read{std::move(m_para.text), std::move(m_para.segments), block, blockChars, bullet,
                           std::move(m_para.tags), std::move(m_para.kept)};
        m_tables.paragraph(std::move(read), depth);
        ++m_deferred;
        m_para.text = QString();
        m_para.segments.clear();
        m_para.tags.clear();
        m_para.kept.clear();
        return;
    }
    if (shift > 0)
        m_markerShift[m_paragraphs] = int(shift);
    if (m_tables.open() && m_tables.close(m_cursor, m_freshBlock)) {
        m_freshBlock = true;
        m_list = nullptr;
    }
    if (m_list && m_list->count() >= MaxBulletListRun)
        m_list = nullptr;
    if (bullet && m_list)
        block.setObjectIndex(m_list->objectIndex());
    if (!m_para.kept.empty())
        keepAtEnd(block, m_para.kept, m_para.text.size());
    if (m_freshBlock) {
        m_cursor.setBlockFormat(block);
        m_cursor.setBlockCharFormat(m_formats[blockChars]);
    } else {
        m_cursor.insertBlock(block, m_formats[blockChars]);
    }
    m_freshBlock = false;
    m_anyParagraph = true;
    ++m_paragraphs;
    putText(m_cursor, m_para.text, segments, m_para.tags, m_para.kept);
    if (!bullet)
        m_list = nullptr;
    else if (!m_list)
        m_list = m_cursor.createList(bulletListFormat());
    m_para.text.resize(0); // keeps its buffer for the next paragraph
    m_para.segments.clear();
    m_para.tags.clear();
    m_para.kept.clear();
}

void BodyText::putText(QTextCursor &cursor, const QString &text, const std::vector<Segment> &segments,
                       const std::vector<Tag> &tags, KeptAt &kept)
{
    if (tags.empty() && kept.empty())
        putRuns(cursor, text, segments);
    else
        putTagged(cursor, text, segments, tags, kept);
}

void BodyText::putRuns(QTextCursor &cursor, const QString &text, const std::vector<Segment> &segments)
{
    for (std::size_t k = 0; k < segments.size(); ++k) {
        const qsizetype start = segments[k].start;
        const qsizetype end = k + 1 < segments.size() ? segments[k + 1].start : text.size();
        if (end > start)
            // Qt copies the text in: a view of our buffer saves a copy of each run.
            cursor.insertText(QString::fromRawData(text.constData() + start, end - start),
                              m_formats[segments[k].format]);
    }
}

void BodyText::putParagraph(QTextCursor &cursor, ReadParagraph &paragraph, bool fresh, QTextList *&list)
{
    QTextBlockFormat block = paragraph.block;
    if (list && list->count() >= MaxBulletListRun)
        list = nullptr;
    if (paragraph.bullet && list)
        block.setObjectIndex(list->objectIndex());
    if (!paragraph.kept.empty())
        keepAtEnd(block, paragraph.kept, paragraph.text.size());
    if (fresh) {
        cursor.setBlockFormat(block);
        cursor.setBlockCharFormat(m_formats[paragraph.blockChars]);
    } else {
        cursor.insertBlock(block, m_formats[paragraph.blockChars]);
    }
    putText(cursor, paragraph.text, paragraph.segments, paragraph.tags, paragraph.kept);
    if (!paragraph.bullet)
        list = nullptr;
    else if (!list)
        list = cursor.createList(bulletListFormat());
}

} // namespace rtf::reader
