// The destinations of pictures, field instructions, the information group and the texts of
// notes, comments and headers (rtf/ReaderObjects.h).

#include "rtf/ReaderObjects.h"
#include "rtf/Rtf.h"

#include <array>
#include <cstdint>

namespace rtf::reader {

// A double-byte character may come split over two calls, so its lead byte waits in m_lead until
// the next byte completes it. Whoever feeds the bytes calls flush() at the end of the run.
void TextDecoder::byte(unsigned char byte, QString &out)
{
    const CodePage *page = m_documentPage ? CodePage::get(m_state.document.codePage) : m_state.codePage;
    // A symbol font's bytes are glyphs: an instruction or an entry of the information is
    // read, not shown, so it is text in the document's code page.
    if (page->number() == SymbolCodePage || page->number() == SymbolFontGlyphs)
        page = CodePage::get(m_state.document.codePage);
    if (m_lead >= 0) {
        const auto lead = static_cast<unsigned char>(m_lead);
        // Cleared first: the byte after a lead is used up by the pair, whatever it is, and is not
        // tried as a lead itself.
        m_lead = -1;
        m_state.converter.appendPair(*page, lead, byte, out);
        return;
    }
    if (page->isDoubleByte() && page->isLeadByte(byte)) {
        m_lead = byte;
        return;
    }
    const char16_t c = page->toUnicode(byte);
    // Control characters below 0x20 are dropped, tab excepted, so line ends do not get into the
    // text.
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
    // finish() moves the picture out, so all state has to start afresh before the reader takes
    // another one.
    m_picture = Picture();
    m_nibble = -1;
    m_typed = false;
}

namespace {

// Built at compile time: 0 to 15 for a hex digit of either case, -1 for the rest. All 256 byte
// values have an entry, so a lookup needs no range check.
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
    // Room for the most this text can yield: five digits after one left over from the last call
    // make three bytes, and 5 / 2 + 1 is 3.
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
    // A digit left over waits for the next call: text ending in 4 and then text starting with A
    // give the byte 0x4A.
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
        // The number is part of the kind: \wmetafile with 8 is kept as wmetafile8.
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
        // Words with no field of their own are kept as RTF in the order they came, together with
        // the groups from addGroup().
        QByteArray &words = m_picture.words;
        words += '\\';
        words.append(name.data(), qsizetype(name.size()));
        if (t.hasParameter)
            words += QByteArray::number(p);
    }
    return true;
}

// These bytes are the data itself, not hex digits, so they skip the decoding in text().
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
    // A type word or some data makes a picture; sizes or crops alone do not.
    if (!m_typed && m_picture.data.isEmpty())
        return std::nullopt;
    // A digit without its pair is no byte.
    m_nibble = -1;
    return std::move(m_picture);
}

void InstructionReader::begin(QByteArray *instruction)
{
    // The array is borrowed and must live until end(); with null the text is read and then
    // dropped.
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
    // The decoder goes first, so that a waiting lead byte is still part of the text converted
    // here.
    m_decoder.flush(m_text);
    if (m_instruction)
        *m_instruction += instructionRtf(m_text);
    m_text.clear();
}

void InstructionReader::addGroup(const QByteArray &rtf)
{
    // The text so far goes out before the group, or the two would change places.
    flush();
    if (m_instruction)
        *m_instruction += rtf;
}

void InstructionReader::end()
{
    flush();
    m_instruction = nullptr;
}

// Entries form a stack, so a group inside another collects its own text; each has its own decoder,
// and a lead byte waiting in one cannot pair with a byte of another.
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
    // Flushed before the entry leaves, or a lead byte still waiting would be lost.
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
    // The work is done once; later calls return the same bytes. The text must be finished before
    // the document is written.
    if (!finished) {
        text.finish();
        rtf = writeRtf(&document);
        finished = true;
    }
    return rtf;
}

} // namespace rtf::reader
