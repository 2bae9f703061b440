#pragma once

#include "app/WindowSet.h"
#include "main_window/Unit1.h"
#include "tests/common/ScriptedDialogs.h"

#include <QTest>

#include <memory>

// The program's window set with the main window active and a one-paragraph document whose
// first three characters are bold, the caret at the start and nothing modified.
struct WindowSetFixture
{
    std::unique_ptr<ScriptedDialogs> dialogs;

    bool start(const QString &text = QStringLiteral("abc def"))
    {
        dialogs = std::make_unique<ScriptedDialogs>();
        CreateWindowSet({});
        Form1->show();
        if (!QTest::qWaitForWindowActive(Form1))
            return false;
        plat::TRichEdit *memo = Form1->memo1;
        memo->SelectAll();
        memo->setSelText(text);
        select(0, 3);
        memo->SelAttributes().setStyle(plat::fsBold);
        memo->setSelStart(0);
        memo->setModified(false);
        return true;
    }

    void stop()
    {
        if (Form1) {
            Form1->memo1->setModified(false);
            DestroyWindowSet();
        }
        dialogs.reset();
    }

    static plat::TRichEdit *memo() { return Form1->memo1; }

    static void select(int start, int length)
    {
        Form1->memo1->setSelStart(start);
        Form1->memo1->setSelLength(length);
    }

    // One letter per character: B bold, . not. Leaves the selection where it was.
    static QString boldMask()
    {
        plat::TRichEdit *m = memo();
        const int start = m->SelStart(), length = m->SelLength();
        QString mask;
        for (int i = 0; i < m->GetTextLen(); ++i) {
            select(i, 1);
            mask += (m->SelAttributes().Style() & plat::fsBold) ? QLatin1Char('B') : QLatin1Char('.');
        }
        select(start, length);
        return mask;
    }

    // The object names of the window's controls in Tab order.
    static QStringList tabOrder(QWidget *window)
    {
        QStringList names;
        for (QWidget *w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain()) {
            if (w->focusPolicy() & Qt::TabFocus)
                names << w->objectName();
        }
        return names;
    }

    static bool activate(QWidget *window)
    {
        window->activateWindow();
        return QTest::qWaitForWindowActive(window);
    }
};
