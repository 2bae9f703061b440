#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QTextCharFormat>

class QTextCursor;
class QTextDocument;
class QTextDocumentFragment;

// Reading and writing Rich Text Format, and reading plain text, into and out of a
// QTextDocument. Depends on QtCore and QtGui only.
// The document model that the reader, the writer and the editor control agree on:
// - face: the first entry of QTextCharFormat::fontFamilies(); size: fontPointSize() in
//   points (multiples of 1/20 are exact); bold: fontWeight() >= QFont::Bold; italic,
//   underline, strike-out: their flags; colour: the foreground brush, absent for the
//   automatic colour; the face's RTF character set: FontCharsetProperty (absent: default);
//   highlight or shading: the background brush; superscript and subscript: the vertical
//   alignment; hidden text: HiddenTextProperty (shown all the same: the layout cannot
//   leave out part of a line); the language (\lang, a Windows language identifier, 1024 for
//   text not to be proofed, \noproof): LanguageProperty (absent: none given).
// - alignment: Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter or Qt::AlignJustify.
// - indents: rtf/Indents.h.
// - bullets: the block belongs to a QTextList of rtf::bulletListFormat() (rtf/Indents.h).
// - a soft line break is U+2028, a tab U+0009.
namespace rtf {

inline constexpr int FontCharsetProperty = QTextFormat::UserProperty + 2;
inline constexpr int HiddenTextProperty = QTextFormat::UserProperty + 3;
inline constexpr int LanguageProperty = QTextFormat::UserProperty + 4;
inline constexpr int NoProofingLanguage = 0x0400;

struct ReadOptions
{
    // The format of text that carries no font of its own (the editor's base font).
    QTextCharFormat baseFormat;
};

// Replaces the document's content with the RTF in data. Returns false, leaving the
// document untouched, when data does not begin as RTF; malformed or truncated RTF keeps
// what was read and returns true.
bool readRtf(QByteArrayView data, QTextDocument *document, const ReadOptions &options = {});

// Replaces the document's content with data read as plain text: UTF-8 or UTF-16 when it
// carries a byte-order mark, UTF-8 when valid and holding a multi-byte sequence, else
// Windows-1251. Line breaks may be CR LF, LF or CR. Never fails.
void readPlainText(QByteArrayView data, QTextDocument *document, const ReadOptions &options = {});

// Parses RTF into a fragment for pasting; an empty fragment when data is not RTF.
QTextDocumentFragment rtfFragment(QByteArrayView data, const ReadOptions &options = {});

// The whole document as RTF.
QByteArray writeRtf(const QTextDocument *document);
// The cursor's selection as RTF (for the clipboard).
QByteArray writeRtf(const QTextCursor &selection);

} // namespace rtf
