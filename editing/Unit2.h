#pragma once

#include "platform/RichEdit.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// The go-to window: a line number typed in its box, and OK moves the editor's caret to the
// start of that line. Hidden and shown again, never destroyed, so the box keeps its text.
class TGoto_dialog : public QWidget
{
    Q_OBJECT
public:
    explicit TGoto_dialog(QWidget *parent = nullptr);

    // The editor whose caret OK moves: the main window's, set when it shows this window.
    void setEditor(plat::TRichEdit *editor) { m_editor = editor; }

    QLabel *Label1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *Button1 = nullptr;

    void Button1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fitLabel();
    QPointer<plat::TRichEdit> m_editor;
};

extern TGoto_dialog *Goto_dialog;
