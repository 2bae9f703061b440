#pragma once

#include "main_window/Unit1.h"
#include "tests/common/ScriptedDialogs.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QTest>

#include <memory>

// A main window of its own for each test: shown, active, its ruler strip 601 pixels wide
// inside, the dialogs scripted, and a document of the given paragraphs with the caret at the
// start.
struct FormFixture
{
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<TForm1> form;

    bool open(const QStringList &paragraphs = {QStringLiteral("Alpha"), QStringLiteral("Beta"),
                                              QStringLiteral("Gamma")})
    {
        dialogs = std::make_unique<ScriptedDialogs>();
        form = std::make_unique<TForm1>();
        form->show();
        if (!QTest::qWaitForWindowActive(form.get()))
            return false;
        const int cw = form->CoolBar1->contentsRect().width();
        form->resize(form->width() + 601 - cw, form->height());
        if (!QTest::qWaitFor([&] { return form->CoolBar1->contentsRect().width() == 601; }))
            return false;
        plat::TRichEdit *memo = form->memo1;
        memo->SelectAll();
        memo->setSelText(paragraphs.join(QStringLiteral("\r\n")));
        // The first activation applied the ruler to the empty document; start plain.
        memo->SelectAll();
        memo->Paragraph().setFirstIndent(0);
        memo->Paragraph().setLeftIndent(0);
        memo->Paragraph().setRightIndent(0);
        memo->setSelStart(0);
        memo->setModified(false);
        dialogs->clear();
        return true;
    }

    void close()
    {
        form.reset();
        dialogs.reset();
    }

    plat::TRichEdit *memo() const { return form->memo1; }

    // Selects [start, start + length) in editor positions.
    void select(int start, int length)
    {
        form->memo1->setSelStart(start);
        form->memo1->setSelLength(length);
    }

    // The font box's list, as the first activation would fill it on a machine with these.
    void fillFontList()
    {
        form->ComboBox1->clear();
        form->ComboBox1->addItems({QStringLiteral("Default"), QStringLiteral("DejaVu Sans"),
                                   QStringLiteral("Liberation Sans"),
                                   QStringLiteral("Liberation Serif")});
        form->ComboBox1->setEditText(QString());
    }

    // Puts start into the box as code does, the caret at its end, then types keys into the
    // box, each one sent to the box itself (as if it still had the focus).
    static void typeInto(QComboBox *box, const QString &start, const QString &keys)
    {
        box->setFocus();
        box->setEditText(start);
        box->lineEdit()->end(false);
        for (QChar c : keys) {
            if (c == QLatin1Char('\b'))
                QTest::keyClick(box, Qt::Key_Backspace);
            else if (c == QLatin1Char('\r'))
                QTest::keyClick(box, Qt::Key_Return);
            else if (c == QLatin1Char('\x1b'))
                QTest::keyClick(box, Qt::Key_Escape);
            else
                QTest::keyClicks(box, QString(c));
        }
    }
};
