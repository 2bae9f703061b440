// Pictures, fields, notes, comments, headers and footers, the information group, shapes,
// objects and the groups kept as they came: what the reader makes of them (rtf/Objects.h).

#include "rtf/KeptGroups.h"
#include "rtf/Reader.h"

#include <QTextDocument>

#include <atomic>
#include <utility>

namespace rtf::reader {

namespace {

// Notes in notes in notes...: deeper than this, a note is left out.
constexpr std::size_t MaxParts = 8;

// Unique in the process, so that fields pasted beside each other stay two.
int newFieldId()
{
    static std::atomic<int> counter{0};
    return ++counter;
}

bool showsText(Dest dest)
{
    return dest == Dest::Body || dest == Dest::Part;
}

} // namespace

std::size_t Reader::documentTaken() const
{
    return m_documentTaken;
}

BodyText *Reader::textOf(Dest dest)
{
    if (dest == Dest::Body)
        return &m_body;
    if (dest == Dest::Part && !m_parts.empty())
        return &m_parts.back()->text;
    return nullptr;
}

KeptGroup Reader::keptGroup(std::size_t start)
{
    KeptGroup g;
    const std::size_t end = std::min(m_tokenizer->position(), m_input.size());
    if (start >= end)
        return g;
    const std::string_view rtf = m_input.substr(start, end - start);
    Buffer out;
    // Its text as the characters it was read as (a symbol font's bytes as the glyphs'
    // characters): written back as bytes, they would be read in the code page of whatever
    // font the writer leaves in effect before it.
    rewriteGroup(rtf, out, {}, {m_state.codePage, &m_state.converter});
    // What its words name of the document's tables, which the writer writes anew.
    const DocumentState &doc = m_state.document;
    Tokenizer tokens(rtf);
    int depth = 0;
    for (Token t = tokens.next(); t.type != Token::End; tokens.next(t)) {
        if (t.type == Token::GroupOpen)
            ++depth;
        else if (t.type == Token::GroupClose)
            --depth;
        if (t.type != Token::ControlWord || !t.hasParameter)
            continue;
        if (t.name == "bin") {
            if (t.parameter > 0)
                tokens.takeBinary(std::size_t(t.parameter));
        } else if (namesFont(t.name)) {
            const auto font = doc.fonts.find(t.parameter);
            if (font != doc.fonts.end())
                g.fonts[t.parameter] = {font->second.name, font->second.charset};
        } else if (namesColor(t.name)) {
            const int i = t.parameter;
            if (i > 0 && std::size_t(i) < doc.colors.size() && !doc.colors[std::size_t(i)].automatic)
                g.colors[i] = doc.colors[std::size_t(i)].color.rgb() & 0xFFFFFF;
        }
    }
    // A group the input ended in is closed: written back open, it would take in what the
    // writer writes after it.
    for (; depth > 0; --depth)
        out.append('}');
    g.rtf = out.take();
    return g;
}

bool Reader::beginObject(Word word, const Token &t, bool star, bool groupStart)
{
    const Dest dest = group().dest;
    switch (dest) {
    case Dest::Kept:
    case Dest::KeptDocument:
        return true; // read no further
    case Dest::Shape:
        // A shape is kept as its picture when it holds one; its result is its form for
        // readers that do not know shapes.
        if (word == Word::Pict) {
            setDestination(Dest::Picture);
            m_picture.begin();
            m_shapes.back().picture = true;
        } else if (word == Word::ShapeResult) {
            setDestination(Dest::Skip);
        }
        return true;
    case Dest::Object:
        // An object's result is what shows of it.
        if (word == Word::ObjectResult) {
            Wrapper &object = m_objects.back();
            // In a group of its own, which goes on where the object stands without beginning
            // that destination; in the object's own group it is no result.
            if (group().start == object.start)
                return true;
            group().dest = object.dest;
            if (BodyText *text = textOf(object.dest); text && !object.result)
                object.result = text->mark();
        }
        return true;
    case Dest::Picture:
    case Dest::Instruction:
        // Their own groups are kept as they came, whole.
        setDestination(groupStart ? Dest::Kept : Dest::Skip);
        return true;
    case Dest::Upr:
        return false;
    default:
        break;
    }
    const bool text = showsText(dest);
    // What is kept as it came is its whole group: a group that showed text before the word
    // is not (the rest of it is skipped).
    const bool whole = text && groupStart;
    switch (word) {
    case Word::Pict:
        if (!text)
            return false;
        setDestination(Dest::Picture);
        m_picture.begin();
        return true;
    case Word::ShpPict:
        return text; // its picture is read where it stands
    case Word::NonShpPict:
        // RTF 1.9.1: the same picture for readers that do not know \shppict.
        setDestination(Dest::Skip);
        return true;
    case Word::Shape:
        if (!whole)
            return false;
        setDestination(Dest::Shape);
        m_shapes.push_back({group().start, dest, false, {}});
        return true;
    case Word::Object:
        if (!whole)
            return false;
        setDestination(Dest::Object);
        m_objects.push_back({group().start, dest, false, {}, documentTaken()});
        return true;
    case Word::ObjectResult:
        return text; // outside an object, its text shows
    case Word::Field: {
        // A note's text whose note has ended (a Unicode alternative can name it) has none.
        BodyText *shown = text ? textOf(dest) : nullptr;
        if (!shown)
            return false;
        m_fields.push_back({m_state.groups.size(), groupStart ? group().start : std::string_view::npos, dest, {}, {},
                            shown->mark(), {}, documentTaken()});
        return true;
    }
    case Word::FieldInstruction:
        if (m_fields.empty() || m_fields.back().depth >= m_state.groups.size())
            return false;
        setDestination(Dest::Instruction);
        m_instruction.begin(&m_fields.back().instruction);
        return true;
    case Word::FieldResult:
        if (!m_fields.empty() && m_fields.back().depth < m_state.groups.size()) {
            FieldState &field = m_fields.back();
            if (BodyText *result = textOf(field.dest); result && !field.result)
                field.result = result->mark();
        }
        return false; // its text shows where it stands
    case Word::Footnote:
    case Word::Annotation:
    case Word::HeaderFooter:
        if (!text || m_parts.size() >= MaxParts) {
            setDestination(Dest::Skip);
            return true;
        }
        beginPart(word, t, dest);
        ++m_documentTaken;
        return true;
    case Word::AtnId:
    case Word::AtnAuthor:
    case Word::AtnRef:
    case Word::AtnDate:
    case Word::AtrfStart:
    case Word::AtrfEnd:
        if (!text)
            return false;
        setDestination(Dest::Collect);
        m_collect.begin(word, t.name);
        return true;
    case Word::Info:
        if (!text)
            return false;
        setDestination(Dest::Info);
        ++m_documentTaken;
        return true;
    case Word::InfoText:
    case Word::InfoTime:
        if (dest != Dest::Info)
            return false;
        setDestination(Dest::Collect);
        m_collect.begin(word, t.name);
        return true;
    case Word::DocumentGroup:
        if (!whole)
            return false;
        // Inside a field it is the field's: a field kept whole keeps it with it.
        if (m_fields.empty()) {
            setDestination(Dest::KeptDocument);
            ++m_documentTaken;
        } else {
            setDestination(Dest::Kept);
        }
        return true;
    case Word::KeptGroup:
        if (!whole)
            return false;
        setDestination(Dest::Kept);
        return true;
    case Word::Unknown:
        // RTF 1.9.1: a reader skips a \* destination it does not know; this one keeps it.
        if (!star || !whole)
            return false;
        setDestination(Dest::Kept);
        return true;
    default:
        return false;
    }
}

bool Reader::objectWord(Word word, const Token &t)
{
    switch (word) {
    case Word::FieldFlag:
        if (!m_fields.empty() && m_fields.back().depth == m_state.groups.size())
            m_fields.back().flags += '\\' + QByteArray(t.name.data(), qsizetype(t.name.size()));
        return true;
    case Word::FtnAlt:
        if (group().dest == Dest::Part && !m_parts.empty())
            m_parts.back()->endnote = true;
        return true;
    default:
        return false;
    }
}

void Reader::objectGroupClosed(const GroupState &closing, const GroupState &parent)
{
    while (!m_fields.empty() && m_fields.back().depth > m_state.groups.size())
        endField();
    if (!closing.ownsDest)
        return;
    switch (closing.dest) {
    case Dest::Picture:
        endPicture(parent);
        break;
    case Dest::Instruction:
        m_instruction.end();
        break;
    case Dest::Part:
        // The open paragraph ends with the group's properties, as if a \par ended it there.
        m_state.groups.push_back(closing);
        m_parts.back()->finish();
        m_state.groups.pop_back();
        endPart(parent);
        break;
    case Dest::Kept: {
        KeptGroup kept = keptGroup(closing.start);
        if (parent.dest == Dest::Picture)
            m_picture.addGroup(kept.rtf);
        else if (parent.dest == Dest::Instruction)
            m_instruction.addGroup(kept.rtf);
        else if (BodyText *text = textOf(parent.dest))
            text->keepBefore(std::move(kept));
        break;
    }
    case Dest::KeptDocument:
        m_documentParts.kept.push_back(keptGroup(closing.start));
        break;
    case Dest::Shape: {
        const Wrapper shape = m_shapes.back();
        m_shapes.pop_back();
        if (BodyText *text = textOf(shape.dest); text && !shape.picture)
            text->keepBefore(keptGroup(shape.start));
        break;
    }
    case Dest::Object: {
        const Wrapper object = m_objects.back();
        m_objects.pop_back();
        BodyText *text = textOf(object.dest);
        if (!text)
            break;
        KeptGroup kept = keptGroup(object.start);
        if (!object.result || !text->since(*object.result)) {
            // Kept whole, with the groups kept in its result; what went from it to the
            // document (a note, its information) is not kept twice.
            if (documentTaken() != object.taken)
                break;
            if (object.result)
                text->dropKeptSince(*object.result);
            text->keepBefore(std::move(kept));
        } else if (text->mark().sameParagraph(*object.result)) {
            // Written as it came in place of its result, the groups kept in that with it; a
            // result of paragraphs (which the object would bring again) stays only as the
            // text it shows.
            text->dropKeptSince(*object.result);
            text->tag(*object.result, [kept](QTextCharFormat &f) { setObject(f, kept); });
        }
        break;
    }
    case Dest::Collect:
        endCollect(parent);
        break;
    default:
        break;
    }
}

void Reader::endPicture(const GroupState &parent)
{
    std::optional<Picture> picture = m_picture.finish();
    if (!picture)
        return;
    // A shape's picture shows where the shape stands.
    const Dest dest = parent.dest == Dest::Shape && !m_shapes.empty() ? m_shapes.back().dest : parent.dest;
    BodyText *text = textOf(dest);
    if (!text)
        return;
    QTextImageFormat format;
    picture->applyTo(format);
    text->appendObject(format);
}

void Reader::endField()
{
    FieldState field = std::move(m_fields.back());
    m_fields.pop_back();
    BodyText *text = textOf(field.dest);
    if (!text)
        return;
    if (field.result && text->since(*field.result)) {
        // Without an instruction there is no field: its result stays as text.
        if (field.instruction.isEmpty())
            return;
        const Field f{newFieldId(), field.instruction, field.flags};
        text->tag(*field.result, [f](QTextCharFormat &format) {
            QList<Field> fields = fieldsOf(format);
            fields.prepend(f);
            setFields(format, fields);
        });
        return;
    }
    // Nothing shows of it: it is kept as it came. Text of a broken one outside its result
    // was read where it stands, and is not kept twice; nor is what it held that went to the
    // document (its information, a note, a group of the document's).
    if (field.start != std::string_view::npos && !text->since(field.begin) && documentTaken() == field.taken) {
        text->dropKeptSince(field.begin);
        text->keepBefore(keptGroup(field.start));
    }
}

void Reader::beginPart(Word word, const Token &t, Dest dest)
{
    setDestination(Dest::Part);
    auto part = std::make_unique<PartReader>(m_state, m_base, word, t.name, dest);
    // The note's own mark shows the number of the mark before it in the text.
    if (word == Word::Footnote)
        part->text.setOwnNumber(m_state.document.footnotes);
    if (word == Word::Annotation)
        part->comment = std::exchange(m_pendingComment, Comment());
    m_parts.push_back(std::move(part));
    m_handlers[std::size_t(Dest::Part)] = &m_parts.back()->text;
}

void Reader::endPart(const GroupState &)
{
    const QByteArray rtf = m_parts.back()->finish();
    std::unique_ptr<PartReader> part = std::move(m_parts.back());
    m_parts.pop_back();
    m_handlers[std::size_t(Dest::Part)] = m_parts.empty() ? static_cast<Destination *>(&m_body) : &m_parts.back()->text;
    BodyText *text = textOf(part->parent);
    switch (part->word) {
    case Word::HeaderFooter:
        m_documentParts.parts.push_back({part->name, rtf});
        break;
    case Word::Footnote: {
        if (!text)
            break;
        const Note note{part->endnote, rtf};
        // A note hangs on its mark, the character before it; a note without one gets a mark
        // of its own.
        QTextCharFormat mark;
        note.applyTo(mark);
        mark.setObjectType(NoteMarkObject);
        text->hangNote([note](QTextCharFormat &f) { note.applyTo(f); }, mark);
        break;
    }
    case Word::Annotation: {
        if (!text)
            break;
        Comment comment = part->comment;
        comment.rtf = rtf;
        QTextCharFormat object;
        comment.applyTo(object);
        text->appendObject(object);
        break;
    }
    default:
        break;
    }
}

void Reader::endCollect(const GroupState &parent)
{
    Collector::Entry e = m_collect.end();
    const QByteArray key = e.text.trimmed().toUtf8();
    PartReader *annotation = !m_parts.empty() && m_parts.back()->word == Word::Annotation ? m_parts.back().get() : nullptr;
    switch (e.word) {
    case Word::InfoText:
        m_documentParts.info.push_back({e.name, e.text, {}});
        break;
    case Word::InfoTime:
        m_documentParts.info.push_back({e.name, {}, e.words});
        break;
    case Word::AtnId:
        m_pendingComment.initials = e.text;
        break;
    case Word::AtnAuthor:
        m_pendingComment.author = e.text;
        break;
    case Word::AtnRef:
        if (annotation)
            annotation->comment.ref = key;
        break;
    case Word::AtnDate:
        if (annotation)
            annotation->comment.date = key;
        break;
    case Word::AtrfStart:
        if (BodyText *text = textOf(parent.dest))
            m_ranges[key] = {parent.dest, text->mark()};
        break;
    case Word::AtrfEnd: {
        const auto open = m_ranges.find(key);
        if (open == m_ranges.end())
            break;
        if (BodyText *text = textOf(open->second.dest)) {
            text->tag(open->second.mark, [key](QTextCharFormat &f) {
                QList<QByteArray> refs = commentRangesOf(f);
                refs.append(key);
                setCommentRanges(f, refs);
            });
        }
        m_ranges.erase(open);
        break;
    }
    default:
        break;
    }
}

void Reader::finishObjects()
{
    // The input ended inside them: what was read of them is kept.
    while (!m_fields.empty())
        endField();
    while (!m_parts.empty())
        endPart(group());
}

} // namespace rtf::reader
