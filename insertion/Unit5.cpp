#include "insertion/Unit5.h"

#include "insertion/InsertText.h"
#include "insertion/ListBox.h"
#include "insertion/SymbolTable.h"
#include "platform/Controls.h"
#include "platform/Errors.h"

#include <QLabel>
#include <QPushButton>

TForm5 *Form5 = nullptr;

TForm5::TForm5(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Special symbols"));
    // Outer size 352 x 325 with the usual 4-px border and 19-px caption.
    resize(344, 298);

    // The controls keep their places when the window is resized: no layout.
    Label1 = new QLabel(QStringLiteral("Select symbol you want to insert."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(62, 18);
    Label1->adjustSize();

    ListBox1 = new insertion::TListBox(19, this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(12, 42, 323, 209);
    // 12 pt at 96 dpi. Qt's fonts carry no character set: the Cyrillic letters come from
    // the face, or from a fallback where the face lacks them.
    QFont listFont(QStringLiteral("Times New Roman"));
    listFont.setPixelSize(16);
    ListBox1->setFont(listFont);
    ListBox1->setColumns(5);

    Button1 = new plat::TButton(QStringLiteral("OK"), QStringLiteral("Button1"), QRect(72, 262, 75, 25), this);
    Button2 = new plat::TButton(QStringLiteral("Cancel"), QStringLiteral("Button2"), QRect(206, 262, 75, 25), this);
    setTabOrder(ListBox1, Button1);
    setTabOrder(Button1, Button2);

    connect(Button1, &QPushButton::clicked, this, [this] { plat::guarded([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { plat::guarded([this] { Button2Click(); }); });
}

void TForm5::FillList(const QString &face)
{
    ListBox1->clear();
    if (!face.isEmpty()) {
        QFont font = ListBox1->font();
        font.setFamilies({face});
        ListBox1->setFont(font);
    }
    ListBox1->addItems(insertion::symbolEntries());
}

void TForm5::Button1Click()
{
    const int index = ListBox1->ItemIndex();
    // The unassigned code's empty entry inserts nothing.
    if (index >= 0 && m_editor && !ListBox1->item(index)->text().isEmpty())
        insertion::insertAfterSelection(*m_editor, ListBox1->item(index)->text());
    hide();
}

void TForm5::Button2Click()
{
    // Only hides: rewriting the selection with its own text would flatten its formatting
    // and mark an untouched document as changed.
    hide();
}
