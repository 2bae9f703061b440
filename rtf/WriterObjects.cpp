/*
 * Writes what runs carry besides their text (fields, comments, notes, pictures, kept groups) and
 * the parts that belong to the document as a whole. It works in two passes over shared state. The
 * collecting methods enter fonts and colours in the tables and read embedded RTF into
 * m_subDocuments; the writing methods then look these up, so a body that was not collected is
 * written as nothing. Bodies of notes, comments and parts go through the same paragraph writing as
 * the main text, with the writer's state set aside meanwhile. Open fields, open comment ranges and
 * the last object carry over from run to run.
 */
#include "rtf/Writer.h"

#include "rtf/KeptGroups.h"
#include "rtf/Rtf.h"
#include "rtf/Units.h"

#include <QTextDocument>

#include <algorithm>

namespace rtf::writer {

// Works recursively: a note's or comment's body goes through collectBlock, which comes back here
// for what that body's own runs carry.
void Writer::collectAttached(const QTextCharFormat &format)
{
    if (const std::optional<Note> note = Note::of(format))
        collectSubDocument(note->rtf);
    if (const std::optional<Comment> comment = Comment::of(format))
        collectSubDocument(comment->rtf);
    for (const KeptGroup &g : keptBefore(format))
        collectKept(g);
    if (const std::optional<KeptGroup> object = objectOf(format))
        collectKept(*object);
}

void Writer::collectSubDocument(const QByteArray &rtf)
{
    // Bodies are keyed by their RTF, so two notes with identical RTF share one document and are
    // read once.
    if (m_subDocuments.contains(rtf))
        return;
    auto document = std::make_shared<QTextDocument>();
    // RTF that cannot be read gets no entry; writeSubDocument then finds none and leaves the group
    // around it without a body.
    if (!readRtf(rtf, document.get()))
        return;
    m_subDocuments.insert(rtf, document);
    // Set before the blocks are visited, so that collectBlock also looks for groups kept at the
    // ends of this body's paragraphs.
    m_anyKeptAtEnd = true;
    const QTextDocument *writing = m_writing;
    // propsOf chooses its table by m_writing: without the switch, this body's format indices would
    // be taken for the main document's. The old value is put back below, as these calls nest.
    m_writing = document.get();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        collectBlock(block, true);
    collectTables(document->rootFrame());
    m_writing = writing;
}

void Writer::collectBlock(const QTextBlock &block, bool whole)
{
    if (block.textList())
        m_anyBullet = true;
    // An empty paragraph has no fragment to meet in the loop below. The returned properties are
    // dropped: the call is made for what it records on the way.
    if (block.begin().atEnd())
        propsOfBlock(block);
    if (m_anyKeptAtEnd)
        for (const KeptGroup &g : keptAtEnd(block.blockFormat()))
            collectKept(g);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        // Both ranges are half-open: a fragment at 10 with length 5 covers 10 to 14, so it is
        // skipped when m_start is 15 or m_end is 10.
        if (!whole && (f.position() + f.length() <= m_start || f.position() >= m_end))
            continue;
        // propsOf is called for plain runs too, since it makes the properties of a format when it
        // first meets it.
        if (propsOf(f).attached)
            collectAttached(f.charFormat());
    }
}

// The name and character set asked for here, defaults included, must stay the same as in
// writeKept: fonts are indexed by both, and a different pair there would be a font the collecting
// never met.
void Writer::collectKept(const KeptGroup &group)
{
    for (const auto &[number, font] : group.fonts)
        fontIndex(font.name.isEmpty() ? m_document->defaultFont().family() : font.name,
                  font.charset >= 0 ? font.charset : CyrillicCharset);
    for (const auto &[number, rgb] : group.colors)
        colorIndex(rgb);
}

QList<Field> Writer::fieldsForWriting(const QTextCharFormat &format)
{
    QList<Field> fields = fieldsOf(format);
    // A link from elsewhere (pasted HTML) is a HYPERLINK field of its target.
    if (fields.isEmpty() && format.isAnchor() && !format.anchorHref().isEmpty()) {
        const QString href = format.anchorHref();
        // The id comes from the target, so neighbouring runs with the same link get equal ids and
        // fieldsTo keeps them in one field. It is always negative: a masked hash of 0 gives -1,
        // one of 5 gives -6.
        fields.append({-int(qHash(href) & 0x3FFFFFFF) - 1, instructionRtf(QStringLiteral("HYPERLINK \"%1\"").arg(href)), {}});
    }
    return fields;
}

// Compares the open fields with the wanted ones from the outside in and keeps the common start.
// With A and B open and A and C wanted, B is closed and C opened inside A. An empty list closes
// them all.
void Writer::fieldsTo(const QList<Field> &fields)
{
    std::size_t common = 0;
    while (common < m_fields.size() && common < std::size_t(fields.size()) && m_fields[common].field.id == fields[qsizetype(common)].id)
        ++common;
    // Innermost first, as groups nest. The two braces end the result and the field; the reader
    // then returns to the properties from before the field, so the writer's record of them goes
    // back too.
    while (m_fields.size() > common) {
        const OpenField open = m_fields.back();
        m_fields.pop_back();
        m_out.append("}}");
        m_current = open.outside;
        m_currentValid = open.outsideValid;
        m_needDelimiter = false;
        // A field's group that began in a paragraph before this one took this one's
        // properties with it.
        if (open.block != m_block.blockNumber() && m_block.isValid())
            writeParagraphProps(m_block, false);
    }
    for (std::size_t k = common; k < std::size_t(fields.size()); ++k) {
        const Field &f = fields[qsizetype(k)];
        // The state is saved before the field's brace is written, because that is what holds again
        // once the group closes.
        m_fields.push_back({f, m_current, m_currentValid, m_block.blockNumber()});
        m_out.append("{\\field");
        m_out.append(f.flags.constData(), f.flags.size());
        // The instruction in a group of its own, as word processors write it: one reader
        // takes no other form.
        m_out.append("{\\*\\fldinst {");
        m_out.append(f.instruction.constData(), f.instruction.size());
        m_out.append("}}{\\fldrslt ");
        m_needDelimiter = false;
    }
}

// Ranges have separate start and end marks instead of a group, so they may overlap without
// nesting. Going from 1 and 2 to 2 and 3 writes the end of 1 and the start of 3, and leaves 2
// alone.
void Writer::rangesTo(const QList<QByteArray> &refs)
{
    if (refs == m_ranges)
        return;
    for (const QByteArray &r : std::as_const(m_ranges)) {
        if (!refs.contains(r)) {
            m_out.append("{\\*\\atrfend ");
            writePlain(QString::fromUtf8(r));
            m_out.append('}');
        }
    }
    for (const QByteArray &r : refs) {
        if (!m_ranges.contains(r)) {
            m_out.append("{\\*\\atrfstart ");
            writePlain(QString::fromUtf8(r));
            m_out.append('}');
        }
    }
    m_ranges = refs;
    m_needDelimiter = false;
}

void Writer::closeFieldsAtParagraphEnd(const QTextBlock &block)
{
    if (m_fields.empty())
        return;
    // Fields that go on in the next paragraph stay open across the break.
    QList<Field> next;
    const QTextBlock after = block.next();
    // An empty next paragraph, or one past the end of the selection, has no run to continue a
    // field, so next stays empty and all fields are closed.
    if (after.isValid() && (m_whole || after.position() < m_end) && !after.begin().atEnd())
        next = fieldsForWriting(after.begin().fragment().charFormat());
    QList<Field> going;
    // What is passed on is a leading part of the open fields, so fieldsTo can close here but not
    // open. With A and B open and A and C next, B closes now, and C is opened by its own first
    // run.
    for (std::size_t k = 0; k < m_fields.size() && k < std::size_t(next.size()); ++k) {
        if (m_fields[k].field.id != next[qsizetype(k)].id)
            break;
        going.append(m_fields[k].field);
    }
    fieldsTo(going);
}

// Fields and ranges are brought up to date first, so that whatever the run carries lands inside
// them. The cases then go from what replaces the text (object, picture, comment, note mark) to the
// text itself, and those that replace it return early.
void Writer::writeAttached(const QTextFragment &fragment, QStringView part, const RunProps &props)
{
    const QTextCharFormat format = fragment.charFormat();
    fieldsTo(fieldsForWriting(format));
    rangesTo(commentRangesOf(format));
    if (const std::optional<KeptGroup> object = objectOf(format)) {
        // An object's result is written as the object, once; the groups kept in it are in it.
        if (object->rtf != m_lastObject) {
            writeProps(props);
            writeKept(*object);
            m_lastObject = object->rtf;
        }
        return;
    }
    // A run without an object ends the previous one, so the same object met again later is written
    // again.
    m_lastObject.clear();
    for (const KeptGroup &g : keptBefore(format))
        writeKept(g);
    if (const std::optional<Picture> picture = Picture::of(format)) {
        // Neighbouring characters of equal format form one fragment, so the same picture three
        // times in a row can arrive as a part of three characters, and is written three times.
        for (qsizetype k = 0; k < part.size(); ++k) {
            writeProps(props);
            writePicture(*picture);
        }
        return;
    }
    if (const std::optional<Comment> comment = Comment::of(format)) {
        writeProps(props);
        for (qsizetype k = 0; k < part.size(); ++k)
            writeComment(*comment);
        return;
    }
    const std::optional<Note> note = Note::of(format);
    // The mark's character only holds the place of the note, so it is not written as text.
    if (format.objectType() == NoteMarkObject) {
        if (note) {
            writeProps(props);
            writeNote(*note);
        }
        return;
    }
    // The digits in the part are not written: the reader numbers the note itself. Going through
    // writeRunOf keeps a raised number in a group of its own.
    if (isAutoNumber(format)) {
        // The note's number, as the word that stands for it.
        writeRunOf(props, false, [&] {
            m_out.append("\\chftn");
            m_needDelimiter = true;
        });
    } else {
        writeRun(part, props);
    }
    // The note's group comes after the text or number that refers to it.
    if (note)
        writeNote(*note);
}

void Writer::writePicture(const Picture &p)
{
    m_out.append("{\\pict");
    if (!p.kind.isEmpty()) {
        m_out.append('\\');
        m_out.append(p.kind.constData(), p.kind.size());
    }
    // A size of -1 means that none was given. A scale of 100 and a crop of 0 change nothing, so
    // they are left out as well.
    if (p.size.width() != -1)
        word("picw", p.size.width());
    if (p.size.height() != -1)
        word("pich", p.size.height());
    if (p.goal.width() != -1)
        word("picwgoal", p.goal.width());
    if (p.goal.height() != -1)
        word("pichgoal", p.goal.height());
    if (p.scaleX != 100)
        word("picscalex", p.scaleX);
    if (p.scaleY != 100)
        word("picscaley", p.scaleY);
    if (p.cropLeft)
        word("piccropl", p.cropLeft);
    if (p.cropRight)
        word("piccropr", p.cropRight);
    if (p.cropTop)
        word("piccropt", p.cropTop);
    if (p.cropBottom)
        word("piccropb", p.cropBottom);
    m_out.append(p.words.constData(), p.words.size());
    // The bytes as they came, in lines of 64.
    static const char hex[] = "0123456789abcdef";
    const auto *data = reinterpret_cast<const uchar *>(p.data.constData());
    const qsizetype size = p.data.size();
    // One newline and two digits for each of 64 bytes. A picture of 100 bytes gives a line of 128
    // digits and one of 72.
    char line[129];
    for (qsizetype at = 0; at < size; at += 64) {
        const qsizetype n = std::min<qsizetype>(64, size - at);
        // The newline comes before the digits, not after them: it also ends the last control word,
        // whose number would otherwise run on into the data.
        line[0] = '\n';
        for (qsizetype k = 0; k < n; ++k) {
            // High half first: the byte 0xA7 becomes "a7".
            line[1 + 2 * k] = hex[data[at + k] >> 4];
            line[2 + 2 * k] = hex[data[at + k] & 15];
        }
        m_out.append(line, 1 + 2 * n);
    }
    m_out.append("\n}");
    m_needDelimiter = false;
}

// Writes a collected body into the current output. The caller opens the group before and closes it
// right after, which is what makes restoring the outer properties at the end correct.
void Writer::writeSubDocument(const QByteArray &rtf)
{
    const std::shared_ptr<QTextDocument> document = m_subDocuments.value(rtf);
    if (!document)
        return;
    // Its group ends what it sets: the text around it goes on as before.
    const RunProps outside = m_current;
    const bool outsideValid = m_currentValid;
    const bool whole = m_whole;
    const QTextDocument *writing = m_writing;
    const QTextBlock block = m_block;
    std::vector<OpenField> fields = std::move(m_fields);
    const QList<QByteArray> ranges = m_ranges;
    const QByteArray lastObject = m_lastObject;
    // A moved-from vector has no guaranteed content, so it is cleared before use.
    m_fields.clear();
    m_ranges.clear();
    m_lastObject.clear();
    const int depth = m_depth;
    const bool itap = m_itap;
    const bool tableEnded = m_tableEnded;
    // m_start and m_end are positions in the main document and mean nothing in this one, so the
    // body is written whole.
    m_whole = true;
    m_writing = document.get();
    // Makes the first run state its properties in full instead of relying on those of the text
    // around the note.
    m_currentValid = false;
    m_itap = false;
    writeFlow(document->rootFrame()->begin(), 0, false);
    // No break after the last paragraph, as word processors write notes, unless it is an
    // empty one after others: a reader would not count it without its break.
    const QTextBlock last = document->lastBlock();
    // A block's length counts its separator, so an empty paragraph has length 1. The break chopped
    // is five bytes: the word's four and the newline.
    if ((last.length() > 1 || last == document->begin()) && m_out.endsWith("\\par\n"))
        m_out.chop(5);
    m_depth = depth;
    m_itap = itap;
    m_tableEnded = tableEnded;
    // Closes what the body itself left open, so it must come before the outer fields and ranges
    // are put back.
    fieldsTo({});
    rangesTo({});
    m_fields = std::move(fields);
    m_ranges = ranges;
    m_lastObject = lastObject;
    m_block = block;
    m_writing = writing;
    m_whole = whole;
    m_current = outside;
    m_currentValid = outsideValid;
    m_needDelimiter = false;
}

void Writer::writeNote(const Note &note)
{
    if (note.endnote)
        m_out.append("{\\footnote\\ftnalt ");
    else
        m_out.append("{\\footnote ");
    writeSubDocument(note.rtf);
    m_out.append('}');
    m_needDelimiter = false;
}

void Writer::writePlain(const QString &text)
{
    // Readers take the fallback of a \uN in these groups for text: none is written.
    const bool unicode = std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x80; });
    // Holds until the enclosing group ends, so callers must write this text inside a group of its
    // own.
    if (unicode)
        m_out.append("\\uc0 ");
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c == '\\' || c == '{' || c == '}') {
            m_out.append('\\');
            // Escaped, since these three would otherwise be read as RTF syntax. Control characters
            // and 0x7F match no branch and are dropped.
            m_out.append(char(c));
        } else if (c >= 0x20 && c < 0x7F) {
            m_out.append(char(c));
        } else if (c >= 0x80) {
            // Works on UTF-16 units: U+1F600 is written as two numbers, -10179 and -8704. The
            // space ends the number and is not part of the text.
            unicodeOnly(c);
            m_out.append(' ');
        }
    }
    m_needDelimiter = false;
}

void Writer::writeComment(const Comment &comment)
{
    if (!comment.initials.isEmpty()) {
        m_out.append("{\\*\\atnid ");
        writePlain(comment.initials);
        m_out.append('}');
    }
    if (!comment.author.isEmpty()) {
        m_out.append("{\\*\\atnauthor ");
        writePlain(comment.author);
        m_out.append('}');
    }
    m_out.append("\\chatn{\\*\\annotation");
    // The same kind of reference that rangesTo writes around the commented text, which ties the
    // two together.
    if (!comment.ref.isEmpty()) {
        m_out.append("{\\*\\atnref ");
        writePlain(QString::fromUtf8(comment.ref));
        m_out.append('}');
    }
    if (!comment.date.isEmpty()) {
        m_out.append("{\\*\\atndate ");
        writePlain(QString::fromUtf8(comment.date));
        m_out.append('}');
    }
    m_out.append(' ');
    writeSubDocument(comment.rtf);
    m_out.append('}');
    m_needDelimiter = false;
}

void Writer::writeKept(const KeptGroup &group)
{
    // Its fonts and colours by their numbers in the tables written.
    rewriteGroup(std::string_view(group.rtf.constData(), std::size_t(group.rtf.size())), m_out,
                 [&](std::string_view word, int number) {
                     // Words that do not name a font are looked up as colours. A number missing
                     // from the group's own table becomes 0.
                     if (namesFont(word)) {
                         const auto font = group.fonts.find(number);
                         if (font == group.fonts.end())
                             return 0;
                         const KeptGroup::Font &f = font->second;
                         return fontIndex(f.name.isEmpty() ? m_document->defaultFont().family() : f.name,
                                          f.charset >= 0 ? f.charset : CyrillicCharset);
                     }
                     const auto color = group.colors.find(number);
                     return color == group.colors.end() ? 0 : colorIndex(color->second);
                 });
    m_needDelimiter = false;
}

void Writer::writeDocumentParts()
{
    const DocumentParts parts = DocumentParts::of(m_document);
    if (parts.isEmpty())
        return;
    if (!parts.info.empty()) {
        m_out.append("{\\info");
        for (const DocumentParts::InfoEntry &e : parts.info) {
            const QByteArray bare = '\\' + e.word;
            // An entry "version" whose words are "\version2" is written as it is. Others get a
            // group: a word with further control words after it, or a word with its text.
            if (e.words.startsWith(bare)) {
                m_out.append(e.words.constData(), e.words.size()); // a number of the group itself
                continue;
            }
            m_out.append("{\\");
            m_out.append(e.word.constData(), e.word.size());
            if (!e.words.isEmpty()) {
                m_out.append(e.words.constData(), e.words.size());
            } else {
                m_out.append(' ');
                writePlain(e.text);
            }
            m_out.append('}');
        }
        m_out.append("}\n");
    }
    for (const KeptGroup &g : parts.kept) {
        writeKept(g);
        m_out.append('\n');
    }
    for (const DocumentParts::Part &p : parts.parts) {
        m_out.append("{\\");
        m_out.append(p.word.constData(), p.word.size());
        m_out.append(' ');
        writeSubDocument(p.rtf);
        m_out.append("}\n");
    }
    // The text that follows must not count on properties from before these groups, so its first
    // run writes them anew.
    m_currentValid = false;
}

} // namespace rtf::writer
