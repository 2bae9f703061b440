#include "document/DocumentState.h"
#include "main_window/Unit1.h"
#include "platform/Application.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>

namespace {

// "Default" and every installed family, each once, sorted without regard to case.
QStringList fontNameList()
{
    QStringList names = QFontDatabase::families();
    names << QStringLiteral("Default");
    names.removeDuplicates();
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

void fillFontBox(QComboBox *box)
{
    const QSignalBlocker blocker(box);
    box->clear();
    box->addItems(fontNameList());
    // Adding to an empty box selects the first entry; the field starts empty instead.
    box->setCurrentIndex(-1);
    box->setEditText(QString());
}

} // namespace

void TForm1::FormActivate()
{
    const bool first = !FontListFilled;
    if (first) {
        Document = DocumentState();
        if (!CommandLineFile.isEmpty()) {
            Document = DocumentState::argument(CommandLineFile);
            memo1->Lines().LoadFromFile(CommandLineFile);
            Document = DocumentState::readFrom(CommandLineFile);
        }
        UpdateTitle();
        fillFontBox(ComboBox1);

        // The default face goes in as typed text would, replacing the field's selection, and
        // then takes the box's change handling once, whatever the box's signals are tied to.
        if (QLineEdit *field = ComboBox1->lineEdit()) {
            const QSignalBlocker boxBlocker(ComboBox1);
            const QSignalBlocker fieldBlocker(field);
            field->insert(plat::sansSerifSubstitute());
        }
        ComboBox1Change();

        {
            const QSignalBlocker boxBlocker(Edit1);
            const QSignalBlocker fieldBlocker(Edit1->lineEdit());
            Edit1->setEditText(QString::number(StartFontSize));
        }
    }
    ApplyRulerAndSyncBar();
    if (first) {
        FontListFilled = true;
        memo1->setModified(false);
    }
}
