#pragma once

#include "platform/RichEdit.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace insertion {
class TListBox;
}

// The date/time picker: today's date in six forms and the time, rebuilt at every
// activation; OK puts the chosen entry after the editor's selection.
class TForm4 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm4(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    insertion::TListBox *ListBox1 = nullptr;
    QPushButton *Button1 = nullptr; // OK
    QPushButton *Button2 = nullptr; // Cancel

    void FormActivate();
    void Button1Click();
    void Button2Click();

    // The editor OK inserts into; the main window's command hands over its own.
    void setEditor(plat::TRichEdit *editor) { m_editor = editor; }
    // Read once each time the list is built; tests fix it.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

private:
    QPointer<plat::TRichEdit> m_editor;
};

extern TForm4 *Form4;
