/*
 * Builds a fixed-size dialog that offers the current date and time as ready-made text and inserts
 * the chosen entry into an editor. The constructor leaves the list empty; FormActivate fills it.
 * OK takes the text back from the chosen row, so the editor must have been handed over by then.
 */
#include "insertion/Unit4.h"

#include "insertion/DateTimeEntries.h"
#include "insertion/InsertText.h"
#include "insertion/ListBox.h"
#include "platform/Activation.h"
#include "platform/Controls.h"
#include "platform/Errors.h"

#include <QLabel>
#include <QPushButton>

TForm4 *Form4 = nullptr;

TForm4::TForm4(QWidget *parent) : QWidget(parent, Qt::Dialog)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Date/Time"));
    setFixedSize(177, 236);

    Label1 = new QLabel(QStringLiteral("Choose format of date or time."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->adjustSize();
    // The design's face is narrower than the ones that stand in for it; rather than clip
    // the caption at the window's edge, centre it when it does not fit from its place.
    const int left = Label1->width() <= width() - 16 ? 16 : qMax(0, (width() - Label1->width()) / 2);
    // In the 177-wide window a 161-wide label still starts at 16, a 171-wide one at 3, and one
    // wider than the window at 0.
    Label1->move(left, 8);

    ListBox1 = new insertion::TListBox(13, this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(8, 32, 161, 161);

    Button1 = new plat::TButton(QStringLiteral("OK"), QStringLiteral("Button1"), QRect(8, 206, 75, 25), this);
    Button2 = new plat::TButton(QStringLiteral("Cancel"), QStringLiteral("Button2"), QRect(88, 206, 75, 25), this);
    setTabOrder(ListBox1, Button1);
    setTabOrder(Button1, Button2);

    connect(Button1, &QPushButton::clicked, this, [this] { plat::guarded([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { plat::guarded([this] { Button2Click(); }); });
    plat::registerForm(this, [this] { FormActivate(); });
}

void TForm4::FormActivate()
{
    // One reading serves both date and time, so they cannot fall on different sides of midnight.
    const QDateTime now = clock();
    // Without this, each activation would append a second set of entries.
    ListBox1->clear();
    ListBox1->addItems(insertion::dateTimeEntries(insertion::dateString(now.date()),
                                                  insertion::timeString(now.time())));
}

void TForm4::Button1Click()
{
    const int index = ListBox1->ItemIndex();
    // The guarded pointer turns null if the editor is destroyed; OK then just hides the form.
    if (index >= 0 && m_editor)
        insertion::insertAfterSelection(*m_editor, ListBox1->item(index)->text());
    hide();
}

void TForm4::Button2Click()
{
    hide();
}
