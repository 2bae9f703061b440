#include "document/DocumentState.h"
#include "main_window/Unit1.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Fonts.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

// "Default" and every installed family by a name the platform resolves, each once, sorted
// without regard to case.
QStringList fontNameList()
{
    QStringList names = plat::fontFamilies();
    names << QStringLiteral("Default");
    plat::sortNamesOnce(names);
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

    // The box is narrow by design; its drop-down list shows the longest name whole.
    plat::widenDropDownToItems(box);
}

} // namespace

void TForm1::FormActivate()
{
    const bool first = !FontListFilled;
    // Typing that reached the editor before its window was first activated is the user's:
    // it stays a change to ask about. (A command-line file replaces it.)
    const bool changedBefore = first && memo1->Modified() && CommandLineFile.isEmpty();
    bool recovered = false;
    if (first) {
        Document = DocumentState();
        // A recovered document takes the command-line file's place.
        recovered = recoverLeftDocument();
        if (!recovered && !CommandLineFile.isEmpty()) {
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
    // The ruler and the bar follow the selection; an activation writes no paragraph.
    memo1SelectionChange();
    if (first) {
        FontListFilled = true;
        // A recovered document is as unsaved as it was.
        memo1->setModified(changedBefore || recovered);
    }
}
