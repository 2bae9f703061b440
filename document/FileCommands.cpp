#include "document/DocumentState.h"
#include "main_window/MenuPositions.h"
#include "main_window/Unit1.h"
#include "platform/Application.h"
#include "platform/Errors.h"

void TForm1::UpdateTitle()
{
    setWindowTitle(Document.title());
}

void TForm1::AskToSave()
{
    if (!memo1->Modified())
        return;
    plat::MessageBoxRequest question;
    question.caption = QStringLiteral("Confirm");
    question.text = QStringLiteral("Do you want to save current file?");
    question.icon = plat::MsgIcon::Question;
    question.buttons = {plat::MsgButton::Yes, plat::MsgButton::No, plat::MsgButton::Cancel};
    question.defaultButton = plat::MsgButton::Yes;
    question.escapeButton = plat::MsgButton::Cancel;
    switch (plat::MessageDlg(question)) {
    case plat::MsgButton::Yes:
        // A failed save, or a cancelled Save-as dialog, raises out of the menu item and so
        // abandons the command that asked: the document stays unsaved and in place.
        plat::RunMenuItem(MenuItemAt(MainMenu1, menupos::Save));
        return;
    case plat::MsgButton::No:
        return;
    default:
        throw plat::Abort{};
    }
}

void TForm1::FormCloseQuery(bool &)
{
    // A refusal comes only from the question's Abort or a failed save.
    if (memo1->Modified())
        AskToSave();
}

void TForm1::Create1Click()
{
    if (memo1->Modified())
        AskToSave();
    memo1->Lines().Clear();
    Document = DocumentState();
    UpdateTitle();
}

void TForm1::Open1Click()
{
    AskToSave();
    if (!OpenDialog1.Execute())
        return;
    const QString path = OpenDialog1.FileName;
    memo1->Lines().LoadFromFile(path);
    Document = DocumentState::readFrom(path);
    UpdateTitle();
    memo1->setReadOnlyState(OpenDialog1.ReadOnlyChecked);
    memo1->setModified(false);
}

void TForm1::Save1Click()
{
    if (Document.isUntitled()) {
        // Save as clears the flag itself; a cancelled dialog raises Abort, which leaves the
        // flag set and ends this command too.
        plat::RunMenuItem(MenuItemAt(MainMenu1, menupos::SaveAs));
        return;
    }
    memo1->Lines().SaveToFile(Document.saveTarget());
    memo1->setModified(false);
}

void TForm1::Saveas1Click()
{
    if (!SaveDialog1.Execute())
        throw plat::Abort{}; // silent here; abandons Save, and the question, when reached from them
    const QString chosen = SaveDialog1.FileName;
    const QString path = savePathFor(chosen, SaveDialog1.FilterIndex);
    memo1->Lines().SaveToFile(path);
    Document = DocumentState::savedAs(chosen, path);
    UpdateTitle();
    memo1->setModified(false);
}

void TForm1::Exit1Click()
{
    close(); // the close query asks about unsaved changes, as for the close box
}
