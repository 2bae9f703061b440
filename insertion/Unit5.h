#pragma once

#include "platform/RichEdit.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;

namespace insertion {
class TListBox;
}

// The special-symbol picker: 52 characters of the Cyrillic Windows page in five columns,
// drawn in the face of the editor's selection; OK puts the chosen one after the selection.
class TForm5 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm5(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    insertion::TListBox *ListBox1 = nullptr;
    QPushButton *Button1 = nullptr; // OK
    QPushButton *Button2 = nullptr; // Cancel

    // Empties the list, draws it in face (an empty face keeps the last one) and adds the
    // symbols, none selected.
    void FillList(const QString &face);
    void Button1Click();
    void Button2Click();

    // The editor OK inserts into; the main window's command hands over its own.
    void setEditor(plat::TRichEdit *editor) { m_editor = editor; }

private:
    QPointer<plat::TRichEdit> m_editor;
};

extern TForm5 *Form5;
