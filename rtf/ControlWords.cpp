/*
 * Turns the name of an RTF control word into its Word and WordKind by searching a table fixed at
 * compile time. Two indexes are computed from that table: keys holds the first eight letters of
 * each name as an integer, and letterStart tells where the rows of each initial begin.
 * lookupWord() takes the initial's range, runs a binary search over its keys and compares the rest
 * of the name where keys are equal. All of this rests on the table's order, which a static
 * assertion checks. Nothing is changed at run time, so lookups need no lock.
 */
#include "rtf/ControlWords.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace rtf {

namespace {

// One spelling with its meaning. Several spellings may share a Word: brdrs, brdrsh, brdrth and
// brdrhair all give BrdrS, so the spelling cannot be recovered from the result. A new row goes at
// its sorted place, and both indexes follow by themselves.
struct Entry
{
    // Views a string literal, so it stays valid for the whole run. It must not be empty, as
    // letterStart reads its first character.
    std::string_view name;
    Word word;
    // Given row by row and not derived from word, so a second spelling of an existing Word has to
    // state its kind again.
    WordKind kind;
};

using K = WordKind;
using W = Word;

// Kept sorted by name: looked up by binary search.
constexpr Entry table[] = {
    {"ab", W::Ab, K::Toggle},
    {"af", W::Af, K::Value},
    {"afs", W::Afs, K::Value},
    {"aftncn", W::DocumentGroup, K::Destination},
    {"aftnsep", W::DocumentGroup, K::Destination},
    {"aftnsepc", W::DocumentGroup, K::Destination},
    {"ai", W::Ai, K::Toggle},
    {"annotation", W::Annotation, K::Destination},
    {"ansi", W::Ansi, K::Flag},
    {"ansicpg", W::AnsiCpg, K::Value},
    {"atnauthor", W::AtnAuthor, K::Destination},
    {"atndate", W::AtnDate, K::Destination},
    {"atnid", W::AtnId, K::Destination},
    {"atnref", W::AtnRef, K::Destination},
    {"atrfend", W::AtrfEnd, K::Destination},
    {"atrfstart", W::AtrfStart, K::Destination},
    {"author", W::InfoText, K::Destination},
    {"b", W::B, K::Toggle},
    {"background", W::DocumentGroup, K::Destination},
    {"bin", W::Bin, K::Value},
    {"blue", W::Blue, K::Value},
    {"box", W::OtherBorder, K::Table},
    {"brdrb", W::OtherBorder, K::Table},
    {"brdrbar", W::OtherBorder, K::Table},
    {"brdrbtw", W::OtherBorder, K::Table},
    {"brdrcf", W::BrdrCf, K::Table},
    {"brdrdash", W::BrdrDash, K::Table},
    {"brdrdashd", W::BrdrDashD, K::Table},
    {"brdrdashdd", W::BrdrDashDd, K::Table},
    {"brdrdashdotstr", W::BrdrDashD, K::Table},
    {"brdrdashsm", W::BrdrDash, K::Table},
    {"brdrdb", W::BrdrDb, K::Table},
    {"brdrdot", W::BrdrDot, K::Table},
    {"brdremboss", W::BrdrEmboss, K::Table},
    {"brdrengrave", W::BrdrEngrave, K::Table},
    {"brdrhair", W::BrdrS, K::Table},
    {"brdrinset", W::BrdrInset, K::Table},
    {"brdrl", W::OtherBorder, K::Table},
    {"brdrnil", W::BrdrNone, K::Table},
    {"brdrnone", W::BrdrNone, K::Table},
    {"brdroutset", W::BrdrOutset, K::Table},
    {"brdrr", W::OtherBorder, K::Table},
    {"brdrs", W::BrdrS, K::Table},
    {"brdrsh", W::BrdrS, K::Table},
    {"brdrt", W::OtherBorder, K::Table},
    {"brdrth", W::BrdrS, K::Table},
    {"brdrtnthlg", W::BrdrOther, K::Table},
    {"brdrtnthmg", W::BrdrOther, K::Table},
    {"brdrtnthsg", W::BrdrOther, K::Table},
    {"brdrtriple", W::BrdrDb, K::Table},
    {"brdrw", W::BrdrW, K::Table},
    {"brdrwavy", W::BrdrOther, K::Table},
    {"brdrwavydb", W::BrdrOther, K::Table},
    {"bullet", W::Bullet, K::Symbol},
    {"buptim", W::InfoTime, K::Destination},
    {"category", W::InfoText, K::Destination},
    {"cb", W::Shading, K::Value},
    {"cell", W::Cell, K::Symbol},
    {"cellx", W::Cellx, K::Table},
    {"cf", W::Cf, K::Value},
    {"chatn", W::ChAtn, K::Symbol},
    {"chbrdr", W::OtherBorder, K::Table},
    {"chcbpat", W::Shading, K::Value},
    {"chftn", W::FootnoteMark, K::Symbol},
    {"clbrdrb", W::ClBrdrB, K::Table},
    {"clbrdrl", W::ClBrdrL, K::Table},
    {"clbrdrr", W::ClBrdrR, K::Table},
    {"clbrdrt", W::ClBrdrT, K::Table},
    {"clcbpat", W::ClCbPat, K::Table},
    {"clcfpat", W::ClCfPat, K::Table},
    {"clftsWidth", W::ClFtsWidth, K::Table},
    {"clmgf", W::ClMgf, K::Table},
    {"clmrg", W::ClMrg, K::Table},
    {"clshdng", W::ClShdng, K::Table},
    {"clvertalb", W::ClVertAlB, K::Table},
    {"clvertalc", W::ClVertAlC, K::Table},
    {"clvertalt", W::ClVertAlT, K::Table},
    {"clvmgf", W::ClVmgf, K::Table},
    {"clvmrg", W::ClVmrg, K::Table},
    {"clwWidth", W::ClWWidth, K::Table},
    {"colorschememapping", W::DocumentGroup, K::Destination},
    {"colortbl", W::ColorTable, K::Destination},
    {"comment", W::InfoText, K::Destination},
    {"company", W::InfoText, K::Destination},
    {"cpg", W::Cpg, K::Value},
    {"creatim", W::InfoTime, K::Destination},
    {"datastore", W::DocumentGroup, K::Destination},
    {"dbch", W::Dbch, K::Flag},
    {"defchp", W::SkippedDestination, K::Destination},
    {"deff", W::Deff, K::Value},
    {"defpap", W::SkippedDestination, K::Destination},
    {"dn", W::Dn, K::Value},
    {"doccomm", W::InfoText, K::Destination},
    {"docvar", W::DocumentGroup, K::Destination},
    {"emdash", W::EmDash, K::Symbol},
    {"emspace", W::EmSpace, K::Symbol},
    {"endash", W::EnDash, K::Symbol},
    {"enspace", W::EnSpace, K::Symbol},
    {"expandedcolortbl", W::SkippedDestination, K::Destination},
    {"f", W::F, K::Value},
    {"fcharset", W::FCharset, K::Value},
    {"fcs", W::Fcs, K::Value},
    {"fi", W::Fi, K::Value},
    {"field", W::Field, K::Destination},
    {"flddirty", W::FieldFlag, K::Flag},
    {"fldedit", W::FieldFlag, K::Flag},
    {"fldinst", W::FieldInstruction, K::Destination},
    {"fldlock", W::FieldFlag, K::Flag},
    {"fldpriv", W::FieldFlag, K::Flag},
    {"fldrslt", W::FieldResult, K::Destination},
    {"fonttbl", W::FontTable, K::Destination},
    {"footer", W::HeaderFooter, K::Destination},
    {"footerf", W::HeaderFooter, K::Destination},
    {"footerl", W::HeaderFooter, K::Destination},
    {"footerr", W::HeaderFooter, K::Destination},
    {"footnote", W::Footnote, K::Destination},
    {"fs", W::Fs, K::Value},
    {"ftnalt", W::FtnAlt, K::Flag},
    {"ftncn", W::DocumentGroup, K::Destination},
    {"ftnsep", W::DocumentGroup, K::Destination},
    {"ftnsepc", W::DocumentGroup, K::Destination},
    {"generator", W::SkippedDestination, K::Destination},
    {"green", W::Green, K::Value},
    {"header", W::HeaderFooter, K::Destination},
    {"headerf", W::HeaderFooter, K::Destination},
    {"headerl", W::HeaderFooter, K::Destination},
    {"headerr", W::HeaderFooter, K::Destination},
    {"hich", W::NotDbch, K::Flag},
    {"highlight", W::Highlight, K::Value},
    {"hlinkbase", W::InfoText, K::Destination},
    {"i", W::I, K::Toggle},
    {"ilvl", W::Ilvl, K::Value},
    {"info", W::Info, K::Destination},
    {"intbl", W::InTable, K::Table},
    {"itap", W::Itap, K::Table},
    {"keywords", W::InfoText, K::Destination},
    {"lang", W::Lang, K::Value},
    {"latentstyles", W::SkippedDestination, K::Destination},
    {"ldblquote", W::LDblQuote, K::Symbol},
    {"levelnfc", W::LevelNfc, K::Value},
    {"levelnfcn", W::LevelNfcN, K::Value},
    {"li", W::Li, K::Value},
    {"line", W::Line, K::Symbol},
    {"list", W::List, K::Destination},
    {"listid", W::ListId, K::Value},
    {"listlevel", W::ListLevel, K::Destination},
    {"listoverride", W::ListOverride, K::Destination},
    {"listoverridetable", W::ListOverrideTable, K::Destination},
    {"listpicture", W::SkippedDestination, K::Destination},
    {"listtable", W::ListTable, K::Destination},
    {"listtext", W::ListText, K::Destination},
    {"loch", W::NotDbch, K::Flag},
    {"lquote", W::LQuote, K::Symbol},
    {"ls", W::Ls, K::Value},
    {"ltrch", W::LtrCh, K::Flag},
    {"ltrmark", W::LtrMark, K::Symbol},
    {"mac", W::Mac, K::Flag},
    {"manager", W::InfoText, K::Destination},
    {"mmathPr", W::DocumentGroup, K::Destination},
    {"nestcell", W::NestCell, K::Symbol},
    {"nestrow", W::NestRow, K::Symbol},
    {"nesttableprops", W::NestTableProps, K::Destination},
    {"nonesttables", W::SkippedDestination, K::Destination},
    {"nonshppict", W::NonShpPict, K::Destination},
    {"noproof", W::NoProof, K::Toggle},
    {"nosupersub", W::NoSuperSub, K::Flag},
    {"object", W::Object, K::Destination},
    {"operator", W::InfoText, K::Destination},
    {"page", W::Page, K::Symbol},
    {"par", W::Par, K::Symbol},
    {"pard", W::Pard, K::Flag},
    {"pc", W::Pc, K::Flag},
    {"pca", W::Pca, K::Flag},
    {"pgbrdrb", W::OtherBorder, K::Table},
    {"pgbrdrl", W::OtherBorder, K::Table},
    {"pgbrdrr", W::OtherBorder, K::Table},
    {"pgbrdrt", W::OtherBorder, K::Table},
    {"pgdsctbl", W::SkippedDestination, K::Destination},
    {"pict", W::Pict, K::Destination},
    {"plain", W::Plain, K::Flag},
    {"pn", W::Pn, K::Destination},
    {"pnlvl", W::PnLvl, K::Value},
    {"pnlvlblt", W::PnLvlBlt, K::Flag},
    {"pnlvlbody", W::PnLvlBody, K::Flag},
    {"pnlvlcont", W::PnLvlCont, K::Flag},
    {"pnseclvl", W::SkippedDestination, K::Destination},
    {"pntext", W::PnText, K::Destination},
    {"printim", W::InfoTime, K::Destination},
    {"private", W::KeptGroup, K::Destination},
    {"qc", W::Qc, K::Flag},
    {"qj", W::Qj, K::Flag},
    {"ql", W::Ql, K::Flag},
    {"qr", W::Qr, K::Flag},
    {"rdblquote", W::RDblQuote, K::Symbol},
    {"red", W::Red, K::Value},
    {"result", W::ObjectResult, K::Destination},
    {"revtbl", W::DocumentGroup, K::Destination},
    {"revtim", W::InfoTime, K::Destination},
    {"ri", W::Ri, K::Value},
    {"row", W::Row, K::Symbol},
    {"rquote", W::RQuote, K::Symbol},
    {"rsidtbl", W::SkippedDestination, K::Destination},
    {"rtf", W::Rtf, K::Value},
    {"rtlch", W::RtlCh, K::Flag},
    {"rtlmark", W::RtlMark, K::Symbol},
    {"sect", W::Sect, K::Symbol},
    {"shp", W::Shape, K::Destination},
    {"shpgrp", W::Shape, K::Destination},
    {"shppict", W::ShpPict, K::Destination},
    {"shprslt", W::ShapeResult, K::Destination},
    {"strike", W::Strike, K::Toggle},
    {"striked", W::Strike, K::Toggle},
    {"stylesheet", W::StyleSheet, K::Destination},
    {"sub", W::Sub, K::Toggle},
    {"subject", W::InfoText, K::Destination},
    {"super", W::Super, K::Toggle},
    {"tab", W::Tab, K::Symbol},
    {"tc", W::KeptGroup, K::Destination},
    {"template", W::DocumentGroup, K::Destination},
    {"themedata", W::DocumentGroup, K::Destination},
    {"title", W::InfoText, K::Destination},
    {"trbrdrb", W::TrBrdrB, K::Table},
    {"trbrdrh", W::TrBrdrH, K::Table},
    {"trbrdrl", W::TrBrdrL, K::Table},
    {"trbrdrr", W::TrBrdrR, K::Table},
    {"trbrdrt", W::TrBrdrT, K::Table},
    {"trbrdrv", W::TrBrdrV, K::Table},
    {"trgaph", W::TrGaph, K::Table},
    {"trhdr", W::TrHdr, K::Table},
    {"trleft", W::TrLeft, K::Table},
    {"trowd", W::Trowd, K::Table},
    {"trqc", W::TrQc, K::Table},
    {"trql", W::TrQl, K::Table},
    {"trqr", W::TrQr, K::Table},
    {"trrh", W::TrRh, K::Table},
    {"txe", W::KeptGroup, K::Destination},
    {"u", W::U, K::Value},
    {"uc", W::Uc, K::Value},
    {"ud", W::Ud, K::Destination},
    {"ul", W::Ul, K::Toggle},
    {"uld", W::UlVariant, K::Toggle},
    {"uldash", W::UlVariant, K::Toggle},
    {"uldashd", W::UlVariant, K::Toggle},
    {"uldashdd", W::UlVariant, K::Toggle},
    {"uldb", W::UlVariant, K::Toggle},
    {"ulhair", W::UlVariant, K::Toggle},
    {"ulhwave", W::UlVariant, K::Toggle},
    {"ulldash", W::UlVariant, K::Toggle},
    {"ulnone", W::UlNone, K::Flag},
    {"ulth", W::UlVariant, K::Toggle},
    {"ulthd", W::UlVariant, K::Toggle},
    {"ulthdash", W::UlVariant, K::Toggle},
    {"ulthdashd", W::UlVariant, K::Toggle},
    {"ulthdashdd", W::UlVariant, K::Toggle},
    {"ulthldash", W::UlVariant, K::Toggle},
    {"ululdbwave", W::UlVariant, K::Toggle},
    {"ulw", W::UlVariant, K::Toggle},
    {"ulwave", W::UlVariant, K::Toggle},
    {"up", W::Up, K::Value},
    {"upr", W::Upr, K::Destination},
    {"userprops", W::DocumentGroup, K::Destination},
    {"v", W::Hidden, K::Toggle},
    {"wgrffmtfilter", W::SkippedDestination, K::Destination},
    {"xe", W::KeptGroup, K::Destination},
    {"xmlnstbl", W::DocumentGroup, K::Destination},
    {"zwj", W::Zwj, K::Symbol},
    {"zwnj", W::Zwnj, K::Symbol},
};

// Compares each name with the one before it. The test is strict, so a name entered twice fails
// just as a misplaced one does. The order is by character code: a shorter name comes before its
// extensions (brdrs before brdrsh), and capitals come before small letters, which matters for
// names such as clftsWidth and mmathPr.
constexpr bool sorted()
{
    for (std::size_t i = 1; i < std::size(table); ++i) {
        if (!(table[i - 1].name < table[i].name))
            return false;
    }
    return true;
}
// Stops the build on a misplaced row. Without it the binary search could miss words that are in
// the table, and they would look unknown with no other sign of trouble.
static_assert(sorted(), "control word table must stay sorted");

} // namespace

namespace {

// A name's first eight letters as one number that sorts as the names do (a shorter name is
// padded with zeros, which sort before every letter), so the search compares integers.
constexpr std::uint64_t prefixKey(std::string_view name)
{
    // Eight letters of eight bits fill the 64-bit key exactly. Further letters are left out here
    // and compared in lookupWord().
    const std::size_t n = std::min<std::size_t>(name.size(), 8);
    std::uint64_t key = 0;
    // The first letter ends up in the highest byte, so comparing keys compares letters from left
    // to right. The cast to unsigned char keeps a byte above 0x7F from being sign-extended over
    // the letters already packed.
    for (std::size_t i = 0; i < n; ++i)
        key = key << 8 | static_cast<unsigned char>(name[i]);
    // Moves a short name up to the top of the key: "ab" is packed as 0x6162 and shifted by 8 * (8
    // - 2) = 48 bits to 0x6162000000000000. The empty name is handled apart, because it would need
    // a shift by 64, which is undefined for a 64-bit integer.
    return n == 0 ? 0 : key << 8 * (8 - n);
}

// Parallel to the table: keys[i] belongs to table[i], and lookupWord() relies on that to get from
// a key back to its row. As the names are sorted, the keys never decrease, which std::lower_bound
// requires. They may repeat: brdrdash, brdrdashd, brdrdashdd, brdrdashdotstr and brdrdashsm are
// five neighbouring rows with one key.
constexpr auto keys = [] {
    std::array<std::uint64_t, std::size(table)> k{};
    for (std::size_t i = 0; i < std::size(table); ++i)
        k[i] = prefixKey(table[i].name);
    return k;
}();

// Where each first letter's entries start, so a search runs over that letter's few only.
constexpr auto letterStart = [] {
    // One element for each letter and one for the end, so the rows of a letter run from its
    // element up to the next. The 17 names in a fill rows 0 to 16, so b starts at 17. A letter
    // without names, such as j, has the same start as the next one and so an empty range.
    std::array<std::uint16_t, 27> start{};
    std::size_t k = 0;
    for (int letter = 0; letter < 26; ++letter) {
        start[letter] = static_cast<std::uint16_t>(k);
        // k moves on over all letters in a single pass, which works only if each name begins with
        // a small letter. A name with a capital initial would sort to the front, hold k at 0 and
        // leave every letter's range empty.
        while (k < std::size(table) && table[k].name[0] == 'a' + letter)
            ++k;
    }
    // Closes the range of z, so lookupWord() can read the element after any letter without a
    // special case.
    start[26] = static_cast<std::uint16_t>(std::size(table));
    return start;
}();
// The starts, and the end element equal to the table's size, are stored in 16 bits. A larger table
// would have them cut off by the casts above without a warning.
static_assert(std::size(table) < 65536);

} // namespace

// Finds a control word by its bare name, without backslash or number. Case counts: Par is turned
// away at once, and clftswidth does not match clftsWidth.
WordInfo lookupWord(std::string_view name)
{
    // Guards the subscripts below: name[0] - 'a' has to lie between 0 and 25 to index letterStart,
    // and an empty name has no first character to read.
    if (name.empty() || name[0] < 'a' || name[0] > 'z')
        return {};
    const std::uint64_t key = prefixKey(name);
    const std::uint64_t *first = keys.data() + letterStart[name[0] - 'a'];
    const std::uint64_t *last = keys.data() + letterStart[name[0] - 'a' + 1];
    // Names longer than eight letters may share a key: the rest of the name decides.
    for (const std::uint64_t *k = std::lower_bound(first, last, key); k != last && *k == key; ++k) {
        // k points into keys, so its distance from the start is the row number. For brdrdashsm the
        // search lands on brdrdash, the first row with that key, and the loop steps over the four
        // shorter or different names to the fifth, which matches.
        const Entry &e = table[std::size_t(k - keys.data())];
        // With equal keys and equal sizes, names of up to eight letters are already the same.
        // Longer ones are compared from the ninth letter on. Testing the sizes first also keeps
        // substr(8) within the row's name, as it throws when the position is past the end.
        if (e.name.size() == name.size() && (name.size() <= 8 || e.name.substr(8) == name.substr(8)))
            return {e.word, e.kind};
    }
    // An unknown word gives the same default WordInfo as a name refused at the top, so callers
    // have one result to check for.
    return {};
}

} // namespace rtf
