#pragma once

#include <QColor>
#include <QFlags>
#include <QFont>
#include <QList>
#include <QString>
#include <QTextCharFormat>
#include <QTextEdit>

#include <functional>
#include <memory>
#include <utility>

class QMenu;
namespace textlayout {
class Decorations;
}

namespace plat {

class TRichEdit;

enum TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
Q_DECLARE_FLAGS(TFontStyles, TFontStyle)

enum TAlignment { taLeftJustify = 0, taRightJustify = 1, taCenter = 2, taJustify = 3 };
enum TNumberingStyle { nsNone = 0, nsBullet = 1 };

// Character attributes of the selection (of the text typed next when nothing is selected).
// Sizes are whole points; the control keeps twentieths and reading truncates.
class TTextAttributes
{
public:
    explicit TTextAttributes(TRichEdit *edit) : m_edit(edit) { }
    QString Name() const;
    void setName(const QString &name); // at most 31 characters are applied
    int Size() const;
    void setSize(int points);
    // The size in half points, as the font dialog and RTF (\fs) give it.
    int HalfPoints() const;
    void setHalfPoints(int halfPoints);
    TFontStyles Style() const;
    void setStyle(TFontStyles style); // all four flags at once
    QColor Color() const;             // automatic colour reads as the window-text colour
    void setColor(const QColor &color);

private:
    TRichEdit *m_edit;
};

// Paragraph attributes of the paragraphs the selection touches, in whole points.
// FirstIndent: first line from the left margin; LeftIndent: the other lines, counted from
// the first line's indent; RightIndent: from the right margin.
class TParaAttributes
{
public:
    explicit TParaAttributes(TRichEdit *edit) : m_edit(edit) { }
    TAlignment Alignment() const;
    void setAlignment(TAlignment alignment);
    TNumberingStyle Numbering() const;
    void setNumbering(TNumberingStyle numbering); // adjusts LeftIndent first
    int FirstIndent() const;
    void setFirstIndent(int points);
    int LeftIndent() const;
    void setLeftIndent(int points);
    int RightIndent() const;
    void setRightIndent(int points);

private:
    TRichEdit *m_edit;
};

// The editor's lines as displayed (wrapped lines count one each).
class TRichEditLines
{
public:
    explicit TRichEditLines(TRichEdit *edit) : m_edit(edit) { }
    int Count() const;              // an empty last line is not counted
    QString Strings(int index) const; // without its line break, at most 4096 characters
    QString WholeLine(int index) const; // the same, however long (printing cuts nothing)
    void Clear();                   // empties the editor, clears the modified flag
    // Replaces the content with the file's: RTF, else plain text. Raises Error with
    // "Cannot open file %s" or "Failed to Load Stream".
    void LoadFromFile(const QString &path);
    // The same for a file's bytes already read. Raises Error with "Failed to Load Stream".
    void LoadFromStream(QByteArray data);
    // Writes the content as RTF, replacing the file only once it is complete. Raises Error
    // with "Cannot create file %s" or "Failed to Save Stream".
    void SaveToFile(const QString &path);

private:
    TRichEdit *m_edit;
};

// The rich-text editor control. Positions count every paragraph break as two characters
// (CR LF), alike for the selection and for GetTextBuf().
class TRichEdit : public QTextEdit
{
    Q_OBJECT
public:
    explicit TRichEdit(QWidget *parent = nullptr);
    ~TRichEdit() override;

    int SelStart() const;
    void setSelStart(int position); // caret there, nothing selected
    int SelLength() const;
    void setSelLength(int length);  // selects from SelStart on, scrolls the caret into view
    QString SelText() const;        // plain text, CR LF breaks
    // Replaces the selection (or inserts at the caret): the new text takes the format of the
    // selection's first character, or the format typing would get; not undoable, the history
    // goes; sets Modified; the caret ends behind the text, in view.
    void setSelText(const QString &text);
    // Replaces ranges of the document as setSelText replaces the selection, each taking the
    // format of its own first character, in one change. The ranges are in Qt's positions
    // (a paragraph break counts one), ascending and apart; the caret ends behind the last.
    void replaceRanges(const QList<std::pair<int, int>> &ranges, const QString &text);
    // Replaces one range (Qt positions) as replaceRanges does, but as typing over it would
    // be: one undo step, the history kept.
    void typeOver(int from, int to, const QString &text);

    // The format changes made through SelAttributes and Paragraph while one lives are one
    // undo step, which Undo and Redo take back and put back with the selection it was made
    // on. Steps nest, the outermost one counts. When it ends and the format of the document
    // or of the text typed next changed, OnFormatChange is emitted (not while an exception
    // is on its way out), so its slots must not throw.
    class FormatStep
    {
    public:
        explicit FormatStep(TRichEdit &edit);
        ~FormatStep();
        FormatStep(const FormatStep &) = delete;
        FormatStep &operator=(const FormatStep &) = delete;

    private:
        TRichEdit &m_edit;
        bool m_outer;
        int m_exceptions;
    };

    TTextAttributes &SelAttributes() { return m_selAttributes; }
    TParaAttributes &Paragraph() { return m_paragraph; }
    TRichEditLines &Lines() { return m_lines; }

    bool Modified() const;
    void setModified(bool modified);
    bool ReadOnly() const { return isReadOnly(); }
    void setReadOnlyState(bool readOnly) { setReadOnly(readOnly); }
    bool WordWrap() const;
    void setWordWrap(bool wrap);
    QColor Color() const; // background of the editing area
    void setColor(const QColor &color);
    QFont Font() const;   // the base font: Arial 12 pt
    int CaretPosY() const; // line holding the end of the selection
    void SetFocus();

    int GetTextLen() const;
    QString GetTextBuf() const;

    int LineFromChar(int position) const; // the line holding a position
    int LineIndex(int line) const;        // a line's first position; -1 past the last line
    // Takes back the last recorded change. A change of format leaves the selection it was
    // made on; other changes leave the caret where they were made.
    void Undo();
    void Redo();                          // puts back what Undo took back last, alike
    void LimitText(int maxChars);         // the most characters the user may type or paste
    int TextLimit() const { return m_textLimit; }

    void CutToClipboard();
    void CopyToClipboard();
    void PasteFromClipboard();
    void SelectAll();

    // The most characters the user may type or paste (the program's setting).
    static constexpr int DefaultTextLimit = 9999999;
    // The format of new text: Arial 12 pt, Cyrillic character set, automatic colour.
    static QTextCharFormat baseCharFormat();
    // Lays the whole document out now (the layout otherwise runs in steps in the
    // background); the line queries are exact afterwards.
    void finishLayout();
    // True when the background layout has reached every paragraph.
    bool layoutComplete() const;
    // Pictures still being decoded for painting (each shows when it is ready).
    int picturesPending() const;

    // Marks the control's layout draws over the text, of this document and of those read
    // later; not owned, null for none.
    void setDecorations(textlayout::Decorations *decorations);
    // Builds the context menu for a place of the text (a position in Qt's document: where the
    // mouse is, or the caret when the menu is opened from the keyboard) instead of the
    // control's own; the control shows it and deletes it. Null: the control's own.
    void setContextMenuBuilder(std::function<QMenu *(int position)> builder);

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    QMimeData *createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;

signals:
    // The selection or the caret moved; also after Undo and Redo, which hand one back.
    void OnSelectionChange();
    // The format of the selection, or of the text typed next, changed where it stands.
    void OnFormatChange();
    void OnMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int X, int Y);
    // The editor holds another document object: a file or a stream was read into it.
    void documentReplaced();

private slots:
    // Qt's text control asks for a place to be shown, or repaints a place.
    void followVisibilityRequest(const QRectF &rect);
    void followUpdateRequest();

private:
    friend class TTextAttributes;
    friend class TParaAttributes;
    friend class TRichEditLines;
    class Private;
    std::unique_ptr<Private> d;
    TTextAttributes m_selAttributes{this};
    TParaAttributes m_paragraph{this};
    TRichEditLines m_lines{this};
    int m_textLimit = 0x7FFFFFFF;
};

} // namespace plat

Q_DECLARE_OPERATORS_FOR_FLAGS(plat::TFontStyles)
