/*
 * Builds a fixed-size About dialog and fills in the machine's memory figures. The constructor
 * places the controls by their design rectangles, enlarging labels whose text needs more room, and
 * runs FormCreate last, because that fills two of the labels and measures the captions beside
 * them. OK only hides the window, so the object and the figures read at its creation remain for
 * the next time it is shown.
 */
#include "status/Unit3.h"

#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Errors.h"
#include "resources/AboutPicture.h"
#include "status/StatusLine.h"

#include <QLabel>
#include <QLocale>

#include <algorithm>
#include <utility>

// The constructor does not set this; it stays null until the code that creates the window assigns
// it.
TForm3 *Form3 = nullptr;

namespace {

QFont timesFont(int pixelSize, bool boldItalic)
{
    QFont font(QStringLiteral("Times New Roman"));
    // Pixels rather than points, to match the pixel rectangles of the layout whatever the screen's
    // resolution.
    font.setPixelSize(pixelSize);
    font.setBold(boldItalic);
    font.setItalic(boldItalic);
    return font;
}

// The design sizes fit the design's faces; the faces standing in for them here run wider, so
// a text keeps its place and grows to the right rather than being cut off.
void fitText(QLabel *label)
{
    // Takes the larger of each dimension, so a label never shrinks: 57 by 17 with a hint of 66 by
    // 15 becomes 66 by 17.
    label->resize(label->size().expandedTo(label->sizeHint()));
}

} // namespace

TForm3::TForm3(QWidget *parent) : QWidget(parent, Qt::Dialog)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(451, 291);
    // Must come before the labels are made, since each is measured on creation in the font it
    // inherits from here.
    setFont(plat::designFont());

    auto label = [this](const char *name, const QString &text, const QRect &place) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop); // as static texts draw: from the top
        l->setGeometry(place);
        fitText(l);
        return l;
    };

    Image1 = label("Image1", QString(), QRect(10, 4, 95, 105));
    Image1->setPixmap(AboutPicture());
    // The picture has no text, so assistive tools need a name to announce.
    Image1->setAccessibleName(QStringLiteral("Vemra Revo"));

    StaticText1 = label("StaticText1", QStringLiteral("Vemra Company"), QRect(120, 2, 305, 56));
    StaticText1->setFont(timesFont(45, true));
    QPalette olive = StaticText1->palette();
    olive.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x00));
    StaticText1->setPalette(olive);
    // Fitted a second time because label() measured the text in the form's font, before the
    // 45-pixel one was set.
    fitText(StaticText1);

    StaticText2 = label("StaticText2", QStringLiteral("Revo v1.0 Eng"), QRect(152, 64, 197, 40));
    StaticText2->setFont(timesFont(32, false));
    QPalette blue = StaticText2->palette();
    blue.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0xFF));
    StaticText2->setPalette(blue);
    fitText(StaticText2);

    StaticText3 = label("StaticText3", QStringLiteral("Vemra Revo Eng"), QRect(88, 128, 80, 17));
    StaticText4 = label("StaticText4", QStringLiteral("Version 1.0"), QRect(88, 144, 57, 17));
    StaticText5 = label("StaticText5", QStringLiteral("Written by the Revo team"),
                        QRect(88, 160, 163, 17));
    StaticText6 = label("StaticText6", QStringLiteral("Free to use, copy and share."),
                        QRect(88, 176, 234, 17));
    StaticText7 = label("StaticText7", QStringLiteral("Total memory:"), QRect(86, 200, 70, 17));
    // Only the position counts here; FormCreate supplies the text and then the size.
    Label1 = label("Label1", QString(), QRect(156, 200, 0, 0));
    StaticText8 = label("StaticText8", QStringLiteral("Memory load:"), QRect(86, 218, 67, 17));
    Label2 = label("Label2", QString(), QRect(156, 218, 0, 0));

    Button1 = new plat::TButton(QStringLiteral("OK"), QStringLiteral("Button1"), QRect(274, 226, 75, 25), this);
    connect(Button1, &QPushButton::clicked, this, [this] { plat::guarded([this] { Button1Click(); }); });

    plat::guarded([this] { FormCreate(); });
}

void TForm3::FormCreate()
{
    // Taken once: the live load is the status line's.
    const status::MemoryStatus memory = status::readMemoryStatus();
    // If the memory status could not be read, the labels show "0 KB" and "0 %".
    Label1->setText(status::TotalMemoryText(memory.totalBytes, QLocale::system()));
    Label2->setText(status::MemoryLoadText(memory.load()));
    // Each figure follows its caption, at its design place or just clear of a wider caption.
    for (auto [figure, caption] : {std::pair{Label1, StaticText7}, std::pair{Label2, StaticText8}}) {
        figure->adjustSize();
        // right() is the caption's last pixel, so adding 3 leaves two clear. A caption at 86 that
        // is 67 wide ends at 152 and the figure stays at 156; one 80 wide ends at 165 and moves it
        // to 168.
        figure->move(std::max(156, caption->geometry().right() + 3), figure->y());
    }
}

void TForm3::Button1Click()
{
    hide();
}
