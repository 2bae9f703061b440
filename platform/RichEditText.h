#pragma once

#include <QString>

class QTextCursor;
class QTextDocument;

// The editor's view of a document's text: positions that count a paragraph break as two
// characters (CR LF), and plain text with CR LF breaks.
namespace plat::text {

// Length of the whole text in editor positions.
int editorLength(const QTextDocument *doc);
// Length of Qt's text (a document's or a fragment's raw text) in editor positions.
int editorLength(const QString &qtText);
// Editor position of a Qt position, and back (a position between CR and LF maps to the end
// of the paragraph). Both are tree look-ups, no walk over the document.
int toEditor(const QTextDocument *doc, int qtPosition);
int toQt(const QTextDocument *doc, int editorPosition);

// Qt's text (U+2029 between paragraphs, U+2028 for a soft line break) as the editor hands
// it out: CR LF between paragraphs, VT for a soft line break.
QString toEditorText(const QString &qtText);
// Plain text in: CR LF, LF or CR start a paragraph, VT a soft line break.
QString fromEditorText(const QString &plain);
// For the clipboard: LF between paragraphs and for soft breaks.
QString toClipboardText(const QString &qtText);

} // namespace plat::text
