// The reader's dispatcher: tokens in, each to the handler of its destination.

#include "rtf/DocumentScopes.h"
#include "rtf/Reader.h"

#include <QScopeGuard>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>

namespace rtf {

namespace reader {

namespace {

constexpr std::size_t MaxDepth = 200000;

// The code page that \ansi, \mac, \pc or \pca names for the document.
constexpr int codePageOf(Word word)
{
    switch (word) {
    case Word::Mac: return 10000;
    case Word::Pc: return 437;
    case Word::Pca: return 850;
    default: return 1252;
    }
}

} // namespace

Reader::Reader(QTextDocument *document, const ReadOptions &options)
    : m_body(m_state, document, options.baseFormat)
    , m_fontTable(m_state)
    , m_colorTable(m_state)
    , m_lists(m_state)
    , m_document(document)
    , m_base(options.baseFormat)
    , m_instruction(m_state)
    , m_collect(m_state)
    , m_info(m_documentParts.info)
{
    const auto set = [this](Dest dest, Destination &handler) { m_handlers[std::size_t(dest)] = &handler; };
    set(Dest::Body, m_body);
    set(Dest::Marker, m_body);
    set(Dest::Skip, m_skipped);
    set(Dest::Upr, m_skipped);
    set(Dest::FontTable, m_fontTable);
    set(Dest::ColorTable, m_colorTable);
    for (const Dest dest : {Dest::ListTable, Dest::List, Dest::ListLevel, Dest::ListOverrideTable,
                            Dest::ListOverride, Dest::Pn})
        set(dest, m_lists);
    set(Dest::Picture, m_picture);
    set(Dest::Instruction, m_instruction);
    set(Dest::Part, m_body); // the part being read's, while one is
    for (const Dest dest : {Dest::Kept, Dest::KeptDocument, Dest::Shape, Dest::Object})
        set(dest, m_skipped);
    set(Dest::Info, m_info);
    set(Dest::Collect, m_collect);
}

inline void Reader::openGroup()
{
    m_body.flushLead();
    m_groupFresh = true;
    m_starPending = false;
    m_fallback = 0;
    std::vector<GroupState> &groups = m_state.groups;
    if (groups.size() >= MaxDepth) {
        // Nesting this deep is no document: the innermost groups share one state, so
        // memory stays bounded.
        ++m_overflow;
        return;
    }
    if (groups.size() >= groups.capacity())
        groups.reserve(groups.capacity() * 2);
    groups.push_back(groups.back());
    groups.back().ownsDest = false;
    groups.back().start = m_tokenizer->position() - 1;
}

inline void Reader::closeGroup()
{
    m_body.flushLead();
    // Back in a group that held something before: a \* there marks no destination.
    m_groupFresh = false;
    m_starPending = false;
    m_fallback = 0;
    if (m_overflow > 0) {
        --m_overflow;
        return;
    }
    std::vector<GroupState> &groups = m_state.groups;
    if (groups.size() <= 1) {
        // The document's own group has closed: whatever follows is not part of it.
        m_done = true;
        return;
    }
    const GroupState closing = groups.back();
    groups.pop_back();
    m_handlers[std::size_t(closing.dest)]->groupClosed(closing, groups.back());
    if (closing.ownsDest || !m_fields.empty())
        objectGroupClosed(closing, groups.back());
    if (closing.dest == Dest::FontTable && closing.ownsDest)
        m_state.codePage = nullptr; // the fonts' code pages are known now
    updateCodePage();
}

// RTF 1.9.1: the uc characters after a \uN stand for it in readers that do not know \uN. A
// byte of text, a \'hh escape, a control symbol and a control word count as one each; a
// brace, a destination and the words that end a paragraph or its properties end them.
// Returns whether the token is one of them; a run of text loses its first bytes only.
bool Reader::takeFallback(Token &t, Word word)
{
    if (t.type == Token::Text) {
        const std::size_t n = std::min(std::size_t(m_fallback), t.text.size());
        m_fallback -= int(n);
        t.text.remove_prefix(n);
        return t.text.empty();
    }
    if (t.type == Token::ControlWord
        && (word == Word::Par || word == Word::Pard || word == Word::Plain || word == Word::Cell
            || word == Word::Row)) {
        m_fallback = 0;
        return false;
    }
    --m_fallback;
    return true;
}

inline void Reader::text(Token &t)
{
    m_starPending = false;
    m_groupFresh = false;
    if (standsForUnicode(t))
        return;
    if (group().dest == Dest::Body)
        m_body.text(t.text);
    else
        destination().text(t.text);
}

inline void Reader::hex(Token &t)
{
    m_starPending = false;
    m_groupFresh = false;
    if (!standsForUnicode(t) && !t.invalid)
        destination().byte(t.byte);
}

inline void Reader::controlSymbol(Token &t)
{
    m_body.flushLead();
    m_starPending = false;
    if (t.symbol == '*') {
        // RTF 1.9.1: \* marks a destination, so only at the start of a group. Elsewhere
        // (some writers put it before a style word) it is ignored.
        m_starPending = m_groupFresh;
        m_groupFresh = false;
        return;
    }
    m_groupFresh = false;
    if (standsForUnicode(t))
        return;
    switch (t.symbol) {
    case '\\':
    case '{':
    case '}':
        destination().byte(static_cast<unsigned char>(t.symbol));
        break;
    case '~':
        destination().character(0x00A0);
        break;
    case '-':
        destination().character(0x00AD);
        break;
    case '_':
        destination().character(0x2011);
        break;
    case '\t':
        destination().character('\t');
        break;
    case '\r':
    case '\n': {
        // A backslash before a line end is \par; the token still holds the last word's name.
        Token par;
        par.type = Token::ControlWord;
        par.name = "par";
        destination().word(Word::Par, par);
        break;
    }
    default:
        break;
    }
}

// The token handlers are inline, in the loop that reads the tokens (run()); most words of a
// document are \uN.
inline void Reader::unicode(const Token &t)
{
    // RTF 1.9.1: \uN is a signed 16-bit number.
    const int p = t.parameter;
    if (p >= -32768 && p <= 65535) {
        const auto unit = static_cast<char16_t>(p < 0 ? p + 65536 : p);
        if (group().dest == Dest::Body)
            m_body.character(unit);
        else
            destination().character(unit);
    }
    // The usual fallback, \'hh escapes, is passed over at once.
    int fallback = group().uc;
    while (fallback > 0 && m_tokenizer->skipHexEscape())
        --fallback;
    m_fallback = fallback;
}

inline void Reader::controlWord(Token &t)
{
    m_body.flushLead();
    const bool star = m_starPending;
    // Where the word begins its group: what is kept of a group as it came must be all of it.
    const bool groupStart = m_groupFresh || star;
    m_starPending = false;
    m_groupFresh = false;
    // The commonest word of all needs no look-up.
    const bool isUnicode = t.name == "u";
    const WordInfo info = isUnicode ? WordInfo{Word::U, WordKind::Value} : lookupWord(t.name);
    if (info.kind == WordKind::Destination || (star && info.word == Word::Unknown)) {
        m_fallback = 0;
        if (group().dest != Dest::Skip && !beginObject(info.word, t, star, groupStart))
            beginDestination(info.word);
        return;
    }
    if (readsNothing(group().dest) || standsForUnicode(t, info.word)) {
        if (info.word == Word::Bin)
            skipBinary(t);
        return;
    }
    if (isUnicode) {
        unicode(t);
        return;
    }
    if (info.kind == WordKind::Symbol) {
        destination().word(info.word, t);
        return;
    }
    if (info.kind == WordKind::Table) {
        // The tables of the text being read: the body's, or a note's, a header's or a comment's.
        const Dest dest = group().dest;
        if (BodyText *text = dest == Dest::Marker ? &m_body : textOf(dest))
            text->tables().word(info.word, t);
        return;
    }
    if (documentWord(info.word, t) || (isObjectWord(info.word) && objectWord(info.word, t)))
        return;
    // A font, colour or list table's own words first; the rest speak of the group's
    // properties.
    if (group().dest != Dest::Body && destination().word(info.word, t))
        return;
    switch (info.kind) {
    case WordKind::Flag:
        flag(info.word);
        break;
    case WordKind::Toggle:
        toggle(info.word, !t.hasParameter || t.parameter != 0);
        break;
    case WordKind::Value:
        value(info.word, t);
        break;
    case WordKind::Destination:
    case WordKind::Symbol:
    case WordKind::Table:
        break; // taken above
    }
}

void Reader::run(std::string_view data)
{
    Tokenizer tokenizer(data);
    m_tokenizer = &tokenizer;
    m_input = data;
    const auto forgetTokenizer = qScopeGuard([this] { m_tokenizer = nullptr; });
    m_state.groups.reserve(64);
    m_state.groups.emplace_back();
    // The whole read is one change of the document.
    const EditBlock block(m_body.cursor());
    m_body.begin();
    updateCodePage();

    // The first group is the document itself.
    Token t = tokenizer.next();
    Q_ASSERT(t.type == Token::GroupOpen);

    while (!m_done) {
        tokenizer.next(t);
        switch (t.type) {
        case Token::End:
            m_done = true;
            break;
        case Token::GroupOpen:
            openGroup();
            break;
        case Token::GroupClose:
            closeGroup();
            break;
        case Token::ControlWord:
            controlWord(t);
            break;
        case Token::ControlSymbol:
            controlSymbol(t);
            break;
        case Token::Hex:
            hex(t);
            break;
        case Token::Text:
            text(t);
            break;
        }
    }
    finishObjects();
    m_body.finish();
    m_documentParts.applyTo(m_document);
}

// The words that speak of the whole document, or of the reading itself.
bool Reader::documentWord(Word word, const Token &t)
{
    const int p = t.parameter;
    switch (word) {
    case Word::Bin:
        skipBinary(t);
        return true;
    case Word::Uc:
        group().uc = std::clamp(p, 0, 16);
        return true;
    case Word::Ansi:
    case Word::Mac:
    case Word::Pc:
    case Word::Pca:
        setDocumentCodePage(codePageOf(word));
        return true;
    case Word::AnsiCpg:
        if (t.hasParameter && p > 0)
            setDocumentCodePage(p);
        return true;
    case Word::Deff:
        m_state.document.defaultFont = p;
        m_state.codePage = nullptr;
        updateCodePage();
        return true;
    default:
        return false;
    }
}

void Reader::setDocumentCodePage(int number)
{
    m_state.document.codePage = CodePage::get(number)->number();
    m_state.codePage = nullptr;
    updateCodePage();
}

void Reader::updateCodePage()
{
    const GroupState &g = group();
    const int font = g.dest == Dest::FontTable ? -3 : g.chars.font;
    if (m_state.codePage && font == m_codePageFont)
        return;
    m_codePageFont = font;
    const DocumentState &doc = m_state.document;
    m_state.codePage = font == -3 ? CodePage::get(doc.codePage) : doc.codePageOfFont(font);
    m_tokenizer->setLeadBytes(m_state.codePage->isDoubleByte() ? m_state.codePage->leadBytes() : nullptr);
}

void Reader::skipBinary(const Token &t)
{
    if (t.parameter <= 0)
        return;
    // A count past the input's end is no count of bytes that follow: what follows is read
    // on as RTF, so that the text after it is kept.
    const std::optional<std::string_view> bytes = m_tokenizer->takeBinary(std::size_t(t.parameter));
    if (bytes && group().dest == Dest::Picture)
        m_picture.binary(*bytes);
}

void Reader::setDestination(Dest dest)
{
    GroupState &g = group();
    g.dest = dest;
    g.ownsDest = true;
}

void Reader::beginDestination(Word word)
{
    const Dest dest = group().dest;
    switch (word) {
    case Word::FontTable:
    case Word::ColorTable:
        // The document's tables, not a field's: inside one (which may be kept as it came,
        // naming colours and fonts of the document's tables) they are passed over.
        if (!m_fields.empty()) {
            setDestination(Dest::Skip);
            return;
        }
        if (word == Word::FontTable) {
            setDestination(Dest::FontTable);
            updateCodePage();
        } else {
            setDestination(Dest::ColorTable);
            m_colorTable.begin();
        }
        return;
    case Word::ListTable:
    case Word::List:
    case Word::ListLevel:
    case Word::ListOverrideTable:
    case Word::ListOverride:
    case Word::Pn:
        setDestination(m_lists.begin(word));
        return;
    case Word::PnText:
    case Word::ListText:
        setDestination(dest == Dest::Body ? Dest::Marker : Dest::Skip);
        if (dest == Dest::Body)
            m_body.beginMarker();
        return;
    case Word::Upr:
        setDestination(dest == Dest::Body || dest == Dest::Part || dest == Dest::Info ? Dest::Upr : Dest::Skip);
        return;
    case Word::Ud:
        // The Unicode alternative goes where the \upr group's text would have.
        if (dest == Dest::Upr) {
            // It goes on in that destination without beginning it: its end ends nothing.
            const std::vector<GroupState> &groups = m_state.groups;
            group().dest = groups.size() >= 3 ? groups[groups.size() - 3].dest : Dest::Body;
        }
        return;
    case Word::NestTableProps:
        // The definition of a nested row, and sometimes whole nested cells: the text stays
        // in the enclosing destination.
        group().nestProps = true;
        return;
    case Word::FieldResult:
        // Text that shows: stays in the enclosing destination.
        return;
    case Word::StyleSheet:
        // Styles are not kept: writers repeat a style's properties where text uses it.
    case Word::FieldInstruction:
        // A field shows as its result.
    default:
        setDestination(Dest::Skip);
        return;
    }
}

namespace {

bool looksLikeRtf(QByteArrayView data)
{
    return data.startsWith("{\\rtf");
}

// Returns whether the last paragraph was ended by a break.
bool import(QByteArrayView data, QTextDocument *document, const ReadOptions &options)
{
    const UndoOff undoOff(document);
    document->clear();
    Reader reader(document, options);
    reader.run(std::string_view(data.data(), std::size_t(data.size())));
    return reader.endedWithBreak();
}

} // namespace

} // namespace reader

bool readRtf(QByteArrayView data, QTextDocument *document, const ReadOptions &options)
{
    if (!reader::looksLikeRtf(data) || !document)
        return false;
    reader::import(data, document, options);
    return true;
}

QTextDocumentFragment rtfFragment(QByteArrayView data, const ReadOptions &options)
{
    if (!reader::looksLikeRtf(data))
        return QTextDocumentFragment();
    QTextDocument document;
    if (reader::import(data, &document, options)) {
        // A copied paragraph break is pasted as one: the fragment ends in an empty block.
        QTextCursor cursor(&document);
        cursor.movePosition(QTextCursor::End);
        cursor.insertBlock();
    }
    return QTextDocumentFragment(&document);
}

} // namespace rtf
