// A minimal editor control used only while platform/RichEdit.cpp is still a stub, so that
// the main window links and runs. The build drops it once the real control is there.
#include "platform/RichEdit.h"

#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace plat {

// Completes the nested type the header declares. No object of it is made here and d stays null, so
// the methods below work on QTextEdit, its document and m_textLimit instead.
class TRichEdit::Private
{
};

TRichEdit::TRichEdit(QWidget *parent) : QTextEdit(parent), d(nullptr)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(12);
    document()->setDefaultFont(font);
    // Both signals lead to the same report: a caret move with nothing selected changes no
    // selection, so selectionChanged alone would miss it. A step that changes both reports twice.
    connect(this, &QTextEdit::cursorPositionChanged, this, &TRichEdit::OnSelectionChange);
    connect(this, &QTextEdit::selectionChanged, this, &TRichEdit::OnSelectionChange);
}

TRichEdit::~TRichEdit() = default;

int TRichEdit::SelStart() const { return textCursor().selectionStart(); }
void TRichEdit::setSelStart(int position)
{
    QTextCursor c = textCursor();
    // Moves the anchor along with the caret, so the selection collapses; a caller sets the start
    // first and the length after it.
    c.setPosition(position);
    setTextCursor(c);
}
int TRichEdit::SelLength() const
{
    return textCursor().selectionEnd() - textCursor().selectionStart();
}
void TRichEdit::setSelLength(int length)
{
    QTextCursor c = textCursor();
    // Collapses to the start, which then serves as the anchor: with 5 to 9 selected, a length of 2
    // leaves the anchor at 5 and the caret at 7.
    c.setPosition(c.selectionStart());
    c.setPosition(c.position() + length, QTextCursor::KeepAnchor);
    setTextCursor(c);
}
// Paragraphs are separated by U+2029 here, while GetTextBuf gives a line feed.
QString TRichEdit::SelText() const { return textCursor().selectedText(); }
// textCursor() returns a copy, but inserting through it edits the shared document and replaces
// what is selected.
void TRichEdit::setSelText(const QString &text) { textCursor().insertText(text); }
bool TRichEdit::Modified() const { return document()->isModified(); }
void TRichEdit::setModified(bool modified) { document()->setModified(modified); }
bool TRichEdit::WordWrap() const { return lineWrapMode() != NoWrap; }
void TRichEdit::setWordWrap(bool wrap) { setLineWrapMode(wrap ? WidgetWidth : NoWrap); }
QColor TRichEdit::Color() const { return palette().color(QPalette::Base); }
void TRichEdit::setColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, color);
    setPalette(p);
}
QFont TRichEdit::Font() const { return document()->defaultFont(); }
// Counts paragraphs from 0, not display lines, so a wrapped paragraph is one line; LineFromChar
// and LineIndex count the same way.
int TRichEdit::CaretPosY() const { return textCursor().blockNumber(); }
void TRichEdit::SetFocus() { setFocus(); }
// Builds the whole text to measure it; a paragraph break counts as one character.
int TRichEdit::GetTextLen() const { return int(GetTextBuf().size()); }
QString TRichEdit::GetTextBuf() const { return toPlainText(); }
// A position outside the document finds no block, whose number is -1.
int TRichEdit::LineFromChar(int position) const { return document()->findBlock(position).blockNumber(); }
int TRichEdit::LineIndex(int line) const
{
    const QTextBlock block = document()->findBlockByNumber(line);
    return block.isValid() ? block.position() : -1;
}
void TRichEdit::Undo() { undo(); }
void TRichEdit::LimitText(int maxChars) { m_textLimit = maxChars; }
void TRichEdit::CutToClipboard() { cut(); }
void TRichEdit::CopyToClipboard() { copy(); }
void TRichEdit::PasteFromClipboard() { paste(); }
void TRichEdit::SelectAll() { selectAll(); }

QString TTextAttributes::Name() const { return m_edit->currentFont().family(); }
void TTextAttributes::setName(const QString &name) { m_edit->setFontFamily(name.left(31)); }
// The cast drops a fraction: 10.5 points read as 10.
int TTextAttributes::Size() const { return int(m_edit->fontPointSize()); }
void TTextAttributes::setSize(int points) { m_edit->setFontPointSize(points); }
TFontStyles TTextAttributes::Style() const { return {}; }
void TTextAttributes::setStyle(TFontStyles) { }
QColor TTextAttributes::Color() const { return m_edit->textColor(); }
void TTextAttributes::setColor(const QColor &color) { m_edit->setTextColor(color); }

TAlignment TParaAttributes::Alignment() const { return taLeftJustify; }
void TParaAttributes::setAlignment(TAlignment) { }
TNumberingStyle TParaAttributes::Numbering() const { return nsNone; }
void TParaAttributes::setNumbering(TNumberingStyle) { }
int TParaAttributes::FirstIndent() const { return 0; }
void TParaAttributes::setFirstIndent(int) { }
int TParaAttributes::LeftIndent() const { return 0; }
void TParaAttributes::setLeftIndent(int) { }
int TParaAttributes::RightIndent() const { return 0; }
void TParaAttributes::setRightIndent(int) { }

int TRichEditLines::Count() const { return m_edit->document()->blockCount(); }
QString TRichEditLines::Strings(int index) const
{
    // An index without a paragraph gives an invalid block and so an empty string; longer
    // paragraphs are cut at 4096 characters.
    return m_edit->document()->findBlockByNumber(index).text().left(4096);
}
void TRichEditLines::Clear()
{
    m_edit->clear();
    // Comes after the clearing, so that the emptied document counts as unmodified whatever
    // clearing did to the flag.
    m_edit->setModified(false);
}
void TRichEditLines::LoadFromFile(const QString &) { }
void TRichEditLines::SaveToFile(const QString &) { }

} // namespace plat
