#pragma once

#include <QString>

class QTextCursor;
class QTextDocument;

// The editor's view of a document's text: positions that count a paragraph break as two
// characters (CR LF), and plain text with CR LF breaks. The end of a table's cell, and the
// start and end of a table, are paragraph breaks too: Qt keeps a character for each
// (QTextBeginningOfFrame before each cell, QTextEndOfFrame after the last) where its
// paragraphs change, as U+2029 between paragraphs.
namespace plat::text {

// Qt's characters that end a paragraph.
constexpr bool isParagraphEnd(QChar c)
{
    return c == QChar::ParagraphSeparator || c.unicode() == 0xFDD0 || c.unicode() == 0xFDD1;
}

// Length of the whole text in editor positions.
int editorLength(const QTextDocument *doc);
// Length of Qt's text (a document's or a fragment's raw text) in editor positions.
int editorLength(const QString &qtText);
// Editor position of a Qt position, and back (a position between CR and LF maps to the end
// of the paragraph). Both are tree look-ups, no walk over the document.
int toEditor(const QTextDocument *doc, int qtPosition);
int toQt(const QTextDocument *doc, int editorPosition);

// Qt's text (U+2029 between paragraphs and the frame characters of tables, U+2028 for a
// soft line break) as the editor hands it out: CR LF between paragraphs, VT for a soft
// line break. A table's breaks may be given two other characters.
QString toEditorText(const QString &qtText, QStringView tableBreak = u"\r\n");
// Plain text in: CR LF, LF or CR start a paragraph, VT a soft line break.
QString fromEditorText(const QString &plain);
// For the clipboard: LF between paragraphs and for soft breaks.
QString toClipboardText(const QString &qtText);
// The selection as plain text for the clipboard: paragraphs and soft breaks end with LF,
// a table's cells in a row are joined by tabs and its rows end with LF.
QString clipboardText(const QTextCursor &selection);

} // namespace plat::text
