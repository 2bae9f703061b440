#pragma once

#include <QString>
#include <QTextDocumentFragment>

class QTextCursor;
class QTextDocument;

// The editor's view of a document's text: positions that count a paragraph break as two
// characters (CR LF), plain text with CR LF breaks, and the text limit applied to pastes.
namespace plat::text {

// Length of the whole text in editor positions.
int editorLength(const QTextDocument *doc);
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

// The first part of plain text or a fragment that fits in room editor characters; *cut
// tells whether anything was left out.
QString cutText(const QString &plain, int room, bool *cut = nullptr);
QTextDocumentFragment cutFragment(const QTextDocumentFragment &fragment, int room, bool *cut = nullptr);

} // namespace plat::text
