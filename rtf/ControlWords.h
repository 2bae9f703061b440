#pragma once

#include <string_view>

// The control words the reader acts on, by kind. Internal to the library.
namespace rtf {

enum class WordKind {
    Flag,        // no parameter, or one that is ignored
    Toggle,      // on without a parameter or with a non-zero one, off with 0
    Value,       // needs its parameter
    Destination, // starts a destination for the rest of its group
    Symbol,      // stands for a character or a break
    Table,       // a table's row, cell or border property, or a paragraph's place in a table
};

enum class Word {
    Unknown,
    // document
    Rtf, Ansi, Mac, Pc, Pca, AnsiCpg, Deff, Uc, U, Bin,
    // destinations read
    FontTable, ColorTable, ListTable, List, ListLevel, ListOverrideTable, ListOverride,
    Pn, PnText, ListText, StyleSheet, FieldInstruction, FieldResult, NestTableProps, Upr, Ud,
    // pictures, fields, notes, comments, parts and kept groups (rtf/ReaderObjects.cpp)
    Pict, ShpPict, NonShpPict, Shape, ShapeResult, Object, ObjectResult, Field, FieldFlag,
    Footnote, FtnAlt, Annotation, AtnId, AtnAuthor, AtnRef, AtnDate, AtrfStart, AtrfEnd, ChAtn,
    HeaderFooter, Info, InfoText, InfoTime, DocumentGroup, KeptGroup,
    // destinations skipped
    SkippedDestination,
    // font and colour tables, lists
    F, FCharset, Cpg, Red, Green, Blue, ListId, LevelNfc, LevelNfcN, Ls, Ilvl,
    PnLvlBlt, PnLvlBody, PnLvlCont, PnLvl,
    // character formatting
    Plain, Fs, Cf, B, I, Ul, UlVariant, UlNone, Strike, Dbch, NotDbch, Af, Afs,
    Super, Sub, NoSuperSub, Up, Dn, Highlight, Shading, Hidden,
    RtlCh, LtrCh, Fcs, Ab, Ai, Lang, NoProof,
    // paragraph formatting
    Pard, Ql, Qc, Qr, Qj, Fi, Li, Ri,
    // tables: a paragraph's place, rows, cells, borders
    InTable, Itap, Trowd, TrGaph, TrLeft, TrQl, TrQc, TrQr, TrRh, TrHdr, Cellx,
    ClBrdrT, ClBrdrL, ClBrdrB, ClBrdrR, TrBrdrT, TrBrdrL, TrBrdrB, TrBrdrR, TrBrdrH, TrBrdrV,
    OtherBorder, // a paragraph's or a character's border: its \brdr words are not a cell's
    BrdrNone, BrdrS, BrdrDb, BrdrDot, BrdrDash, BrdrDashD, BrdrDashDd, BrdrEngrave, BrdrEmboss,
    BrdrInset, BrdrOutset, BrdrOther, BrdrW, BrdrCf,
    ClCbPat, ClCfPat, ClShdng, ClVertAlT, ClVertAlC, ClVertAlB, ClMgf, ClMrg, ClVmgf, ClVmrg,
    ClWWidth, ClFtsWidth,
    // breaks and symbols
    Par, Line, Tab, Page, Sect, Cell, Row, NestCell, NestRow,
    EmDash, EnDash, EmSpace, EnSpace, LQuote, RQuote, LDblQuote, RDblQuote, Bullet,
    Zwj, Zwnj, LtrMark, RtlMark, FootnoteMark,
};

struct WordInfo
{
    Word word = Word::Unknown;
    WordKind kind = WordKind::Flag;
};

// Looks a control word up by its name (letters only, without the backslash).
WordInfo lookupWord(std::string_view name);

} // namespace rtf
