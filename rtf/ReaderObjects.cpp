// Pictures, fields, notes, comments, headers and footers, the information group, shapes,
// objects and the groups kept as they came: what the reader makes of them (rtf/Objects.h).

#include "rtf/KeptGroups.h"
#include "rtf/Reader.h"

#include <QTextDocument>

#include <array>
#include <atomic>
#include <cstdint>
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
    // Its text in the code page it was read in; a symbol font's bytes are glyphs, not text.
    const CodePage *page = m_state.codePage;
    const bool symbol = !page || page->number() == SymbolCodePage || page->number() == SymbolFontGlyphs;
    rewriteGroup(rtf, out, {}, {symbol ? nullptr : page, &m_state.converter});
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
            // Written as it came in place of its result; a result of paragraphs (which the
            // object would bring again) stays only as the text it shows.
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
        if (!text->tagLast([note](QTextCharFormat &f) { note.applyTo(f); })) {
            QTextCharFormat mark;
            note.applyTo(mark);
            mark.setObjectType(NoteMarkObject);
            text->appendObject(mark);
        }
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

// ---- the handlers ----

void TextDecoder::byte(unsigned char byte, QString &out)
{
    const CodePage *page = m_documentPage ? CodePage::get(m_state.document.codePage) : m_state.codePage;
    // A symbol font's bytes are glyphs: an instruction or an entry of the information is
    // read, not shown, so it is text in the document's code page.
    if (page->number() == SymbolCodePage || page->number() == SymbolFontGlyphs)
        page = CodePage::get(m_state.document.codePage);
    if (m_lead >= 0) {
        const auto lead = static_cast<unsigned char>(m_lead);
        m_lead = -1;
        m_state.converter.appendPair(*page, lead, byte, out);
        return;
    }
    if (page->isDoubleByte() && page->isLeadByte(byte)) {
        m_lead = byte;
        return;
    }
    const char16_t c = page->toUnicode(byte);
    if (c >= 0x20 || c == '\t')
        out.append(QChar(c));
}

void TextDecoder::flush(QString &out)
{
    if (m_lead >= 0)
        out.append(QChar(0xFFFD));
    m_lead = -1;
}

void PictureReader::begin()
{
    m_picture = Picture();
    m_nibble = -1;
    m_typed = false;
}

namespace {

constexpr auto hexDigits = [] {
    std::array<std::int8_t, 256> t{};
    t.fill(-1);
    for (int c = '0'; c <= '9'; ++c)
        t[std::size_t(c)] = std::int8_t(c - '0');
    for (int c = 'a'; c <= 'f'; ++c)
        t[std::size_t(c)] = std::int8_t(c - 'a' + 10);
    for (int c = 'A'; c <= 'F'; ++c)
        t[std::size_t(c)] = std::int8_t(c - 'A' + 10);
    return t;
}();

} // namespace

void PictureReader::text(std::string_view text)
{
    // Pictures are the bulk of the files that hold them: decoded in place, two digits a byte;
    // whatever is no hex digit is passed over.
    QByteArray &data = m_picture.data;
    const qsizetype at = data.size();
    data.resize(at + qsizetype(text.size() / 2) + 1);
    char *out = data.data() + at;
    int nibble = m_nibble;
    for (const char c : text) {
        const int v = hexDigits[static_cast<unsigned char>(c)];
        if (v < 0)
            continue;
        if (nibble < 0) {
            nibble = v;
        } else {
            *out++ = char(nibble << 4 | v);
            nibble = -1;
        }
    }
    m_nibble = nibble;
    data.truncate(out - data.constData());
}

bool PictureReader::word(Word word, const Token &t)
{
    if (word == Word::Bin || word == Word::U)
        return false;
    const std::string_view name = t.name;
    const int p = t.parameter;
    const auto named = [&](std::string_view n) { return name == n; };
    if (named("pngblip") || named("jpegblip") || named("emfblip") || named("macpict") || named("wmetafile")
        || named("pmmetafile") || named("dibitmap") || named("wbitmap")) {
        m_picture.kind = QByteArray(name.data(), qsizetype(name.size()));
        if (t.hasParameter)
            m_picture.kind += QByteArray::number(p);
        m_typed = true;
    } else if (named("picw")) {
        m_picture.size.setWidth(p);
    } else if (named("pich")) {
        m_picture.size.setHeight(p);
    } else if (named("picwgoal")) {
        m_picture.goal.setWidth(p);
    } else if (named("pichgoal")) {
        m_picture.goal.setHeight(p);
    } else if (named("picscalex")) {
        m_picture.scaleX = p;
    } else if (named("picscaley")) {
        m_picture.scaleY = p;
    } else if (named("piccropl")) {
        m_picture.cropLeft = p;
    } else if (named("piccropr")) {
        m_picture.cropRight = p;
    } else if (named("piccropt")) {
        m_picture.cropTop = p;
    } else if (named("piccropb")) {
        m_picture.cropBottom = p;
    } else {
        QByteArray &words = m_picture.words;
        words += '\\';
        words.append(name.data(), qsizetype(name.size()));
        if (t.hasParameter)
            words += QByteArray::number(p);
    }
    return true;
}

void PictureReader::binary(std::string_view bytes)
{
    m_picture.data.append(bytes.data(), qsizetype(bytes.size()));
}

void PictureReader::addGroup(const QByteArray &rtf)
{
    m_picture.words += rtf;
}

std::optional<Picture> PictureReader::finish()
{
    if (!m_typed && m_picture.data.isEmpty())
        return std::nullopt;
    // A digit without its pair is no byte.
    m_nibble = -1;
    return std::move(m_picture);
}

void InstructionReader::begin(QByteArray *instruction)
{
    m_instruction = instruction;
    m_text.clear();
}

void InstructionReader::text(std::string_view text)
{
    for (const char c : text)
        m_decoder.byte(static_cast<unsigned char>(c), m_text);
}

void InstructionReader::byte(unsigned char byte)
{
    m_decoder.byte(byte, m_text);
}

void InstructionReader::character(char16_t unit)
{
    m_text.append(QChar(unit));
}

bool InstructionReader::word(Word word, const Token &)
{
    if (word == Word::Tab)
        m_text.append(QLatin1Char('\t'));
    // Its looks are not kept: an instruction is read, not shown.
    return word != Word::Bin && word != Word::U;
}

void InstructionReader::flush()
{
    m_decoder.flush(m_text);
    if (m_instruction)
        *m_instruction += instructionRtf(m_text);
    m_text.clear();
}

void InstructionReader::addGroup(const QByteArray &rtf)
{
    flush();
    if (m_instruction)
        *m_instruction += rtf;
}

void InstructionReader::end()
{
    flush();
    m_instruction = nullptr;
}

void Collector::begin(Word word, std::string_view name)
{
    // Writers put these in the document's code page, whatever the font.
    m_open.push_back({{word, QByteArray(name.data(), qsizetype(name.size())), {}, {}}, TextDecoder(m_state, true)});
}

void Collector::text(std::string_view text)
{
    if (m_open.empty())
        return;
    Open &o = m_open.back();
    for (const char c : text)
        o.decoder.byte(static_cast<unsigned char>(c), o.entry.text);
}

void Collector::byte(unsigned char byte)
{
    if (!m_open.empty())
        m_open.back().decoder.byte(byte, m_open.back().entry.text);
}

void Collector::character(char16_t unit)
{
    if (!m_open.empty())
        m_open.back().entry.text.append(QChar(unit));
}

bool Collector::word(Word word, const Token &t)
{
    if (word == Word::Bin || word == Word::U)
        return false;
    // The words of a time (\yr, \mo, ...) are its value.
    if (!m_open.empty() && m_open.back().entry.word == Word::InfoTime) {
        QByteArray &words = m_open.back().entry.words;
        words += '\\';
        words.append(t.name.data(), qsizetype(t.name.size()));
        if (t.hasParameter)
            words += QByteArray::number(t.parameter);
    }
    return true;
}

Collector::Entry Collector::end()
{
    if (m_open.empty())
        return {};
    Open o = std::move(m_open.back());
    m_open.pop_back();
    o.decoder.flush(o.entry.text);
    return std::move(o.entry);
}

bool InfoReader::word(Word word, const Token &t)
{
    if (word == Word::Bin || word == Word::U)
        return false;
    // The numbers (\version, \nofpages, ...) stand as words in the group itself.
    DocumentParts::InfoEntry entry;
    entry.word = QByteArray(t.name.data(), qsizetype(t.name.size()));
    entry.words = '\\' + entry.word;
    if (t.hasParameter)
        entry.words += QByteArray::number(t.parameter);
    m_info.push_back(std::move(entry));
    return true;
}

QByteArray PartReader::finish()
{
    if (!finished) {
        text.finish();
        rtf = writeRtf(&document);
        finished = true;
    }
    return rtf;
}

} // namespace rtf::reader
