/*
 * Builds the font dialog and turns its controls into a QFont and a colour. The edit fields hold
 * the choice of face and size, and the lists beside them only follow or fill them; style and
 * colour are read from the list row and the combo box's data. setChoice() loads a choice,
 * chosenFont() and chosenColor() read it back, and each change ends in updateSample(). While code
 * moves a list to match a field, m_syncing is set so that the list does not write back into the
 * field or redraw a half-loaded choice.
 */
#include "platform/FontChooser.h"

#include "platform/Dialogs.h"
#include "platform/Fonts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include <cmath>

namespace plat {

namespace {

// The sixteen colours the dialog offers for the text.
const QList<QPair<const char *, QColor>> &textColors()
{
    static const QList<QPair<const char *, QColor>> colors = {
        {"Black", QColor(0, 0, 0)},         {"Maroon", QColor(128, 0, 0)},
        {"Green", QColor(0, 128, 0)},       {"Olive", QColor(128, 128, 0)},
        {"Navy", QColor(0, 0, 128)},        {"Purple", QColor(128, 0, 128)},
        {"Teal", QColor(0, 128, 128)},      {"Gray", QColor(128, 128, 128)},
        {"Silver", QColor(192, 192, 192)},  {"Red", QColor(255, 0, 0)},
        {"Lime", QColor(0, 255, 0)},        {"Yellow", QColor(255, 255, 0)},
        {"Blue", QColor(0, 0, 255)},        {"Fuchsia", QColor(255, 0, 255)},
        {"Aqua", QColor(0, 255, 255)},      {"White", QColor(255, 255, 255)},
    };
    return colors;
}

const int listedSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
constexpr int MaxPoints = 1638;

// 21 half points give "10.5" and 24 give "12", the same spelling the size list uses, so a listed
// size finds its entry. Zero or less gives an empty field.
QString sizeText(int halfPoints)
{
    return halfPoints > 0 ? QString::number(halfPoints / 2.0) : QString();
}

QIcon swatch(const QColor &color)
{
    QPixmap pixmap(16, 12);
    pixmap.fill(color);
    QPainter painter(&pixmap);
    painter.setPen(Qt::darkGray);
    painter.drawRect(0, 0, 15, 11);
    return QIcon(pixmap);
}

// The entry the typed text begins (compared without regard to case): what a list under an
// edit field follows while the user types.
QListWidgetItem *entryStartingWith(QListWidget *list, const QString &text)
{
    // Every entry starts with the empty text, so without this test an emptied field would pick the
    // first one.
    if (text.isEmpty())
        return nullptr;
    QListWidgetItem *prefix = nullptr;
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem *item = list->item(i);
        // An exact match wins at once, even over a longer name met earlier; otherwise the first
        // entry with the prefix is returned.
        if (item->text().compare(text, Qt::CaseInsensitive) == 0)
            return item;
        if (!prefix && item->text().startsWith(text, Qt::CaseInsensitive))
            prefix = item;
    }
    return prefix;
}

QListWidgetItem *entryEqualTo(QListWidget *list, const QString &text)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().compare(text, Qt::CaseInsensitive) == 0)
            return list->item(i);
    return nullptr;
}

QLabel *labelFor(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

QStringList FontChooser::styleNames()
{
    return {QStringLiteral("Regular"), QStringLiteral("Italic"), QStringLiteral("Bold"),
            QStringLiteral("Bold Italic")};
}

// The controls must exist before they are sized, laid out and connected. setChoice() comes last so
// that the style field, which is filled only by a signal from its list, gets its text.
FontChooser::FontChooser(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Font"));
    createControls();
    QDialogButtonBox *buttons = createButtons();
    sizeControls();
    layOut(buttons);
    connectControls();
    setChoice(QFont(), Qt::black);
}

void FontChooser::createControls()
{
    m_faceEdit = new QLineEdit(this);
    m_faceEdit->setObjectName(QStringLiteral("faceEdit"));
    m_faceList = new QListWidget(this);
    m_faceList->setObjectName(QStringLiteral("faceList"));
    m_faceList->addItems(fontFamilies());

    m_styleEdit = new QLineEdit(this);
    m_styleEdit->setObjectName(QStringLiteral("styleEdit"));
    m_styleEdit->setReadOnly(true);
    m_styleEdit->setFocusPolicy(Qt::NoFocus); // the list under it is where a style is chosen
    m_styleList = new QListWidget(this);
    m_styleList->setObjectName(QStringLiteral("styleList"));
    m_styleList->addItems(styleNames());

    m_sizeEdit = new QLineEdit(this);
    m_sizeEdit->setObjectName(QStringLiteral("sizeEdit"));
    m_sizeEdit->setMaxLength(8);
    m_sizeList = new QListWidget(this);
    m_sizeList->setObjectName(QStringLiteral("sizeList"));
    for (int size : listedSizes)
        m_sizeList->addItem(QString::number(size));

    m_strikeOut = new QCheckBox(QStringLiteral("Stri&keout"), this);
    m_strikeOut->setObjectName(QStringLiteral("strikeOut"));
    m_underline = new QCheckBox(QStringLiteral("&Underline"), this);
    m_underline->setObjectName(QStringLiteral("underline"));
    m_color = new QComboBox(this);
    m_color->setObjectName(QStringLiteral("color"));
    // The colour travels as the item's data; setChoice() and chosenColor() use that and never the
    // name.
    for (const auto &[name, color] : textColors())
        m_color->addItem(swatch(color), QString::fromLatin1(name), color);

    m_sample = new QLabel(QStringLiteral("AaBbYyZz"), this);
    m_sample->setObjectName(QStringLiteral("sample"));
    m_sample->setAlignment(Qt::AlignCenter);
    m_sample->setFixedHeight(72);
    m_sample->setMinimumWidth(200);
}

QDialogButtonBox *FontChooser::createButtons()
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel,
                                         Qt::Vertical, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setDefault(true);
    // accept() is virtual, so OK reaches the override below with its checks.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    return buttons;
}

void FontChooser::sizeControls()
{
    const int listWidth = fontMetrics().averageCharWidth();
    m_faceList->setMinimumWidth(listWidth * 28);
    // Each edit field as wide as the list under it.
    for (QWidget *w : std::initializer_list<QWidget *>{m_styleEdit, m_styleList})
        w->setFixedWidth(listWidth * 16);
    for (QWidget *w : std::initializer_list<QWidget *>{m_sizeEdit, m_sizeList})
        w->setFixedWidth(listWidth * 10);
    for (QListWidget *list : {m_faceList, m_styleList, m_sizeList}) {
        // Eight text lines high for all three lists, so their lower edges line up in the grid.
        list->setFixedHeight(fontMetrics().height() * 8);
        // The style draws no focus on a list whose cursor is on no entry, as when the given
        // face or size is not listed; the frame shows it.
        list->setStyleSheet(QStringLiteral("QListWidget { border: 1px solid palette(mid); padding: 1px; }"
                                           "QListWidget:focus { border: 2px solid palette(highlight); padding: 0px; }"));
    }
}

void FontChooser::layOut(QDialogButtonBox *buttons)
{
    auto *lists = new QGridLayout;
    lists->addWidget(labelFor(QStringLiteral("&Font:"), m_faceEdit, this), 0, 0);
    // The label's shortcut goes to the list, because the style field takes no focus.
    lists->addWidget(labelFor(QStringLiteral("Font st&yle:"), m_styleList, this), 0, 1);
    lists->addWidget(labelFor(QStringLiteral("&Size:"), m_sizeEdit, this), 0, 2);
    lists->addWidget(m_faceEdit, 1, 0);
    lists->addWidget(m_styleEdit, 1, 1);
    lists->addWidget(m_sizeEdit, 1, 2);
    lists->addWidget(m_faceList, 2, 0);
    lists->addWidget(m_styleList, 2, 1);
    lists->addWidget(m_sizeList, 2, 2);
    lists->addWidget(buttons, 0, 3, 3, 1, Qt::AlignTop);
    lists->setColumnStretch(0, 1);

    auto *effects = new QGroupBox(QStringLiteral("Effects"), this);
    auto *effectsLayout = new QVBoxLayout(effects);
    effectsLayout->addWidget(m_strikeOut);
    effectsLayout->addWidget(m_underline);
    effectsLayout->addWidget(labelFor(QStringLiteral("&Color:"), m_color, effects));
    effectsLayout->addWidget(m_color);
    effectsLayout->addStretch(1);

    auto *sample = new QGroupBox(QStringLiteral("Sample"), this);
    auto *sampleLayout = new QVBoxLayout(sample);
    sampleLayout->addWidget(m_sample);

    auto *lower = new QHBoxLayout;
    lower->addWidget(effects);
    lower->addWidget(sample, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addLayout(lower);

    // As laid out: the three columns left to right, the effects, then the buttons.
    QWidget *order[] = {m_faceEdit, m_faceList, m_styleList, m_sizeEdit, m_sizeList, m_strikeOut,
                        m_underline, m_color, m_ok, buttons->button(QDialogButtonBox::Cancel)};
    // Each call links one neighbouring pair, so the array's order is the tab order. The style
    // field is left out because it takes no focus.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void FontChooser::connectControls()
{
    // A list's field follows the entry the user chooses, not the list's cursor: a list that
    // takes the focus puts its cursor on its first entry, which chooses nothing.
    auto follow = [this](QListWidget *list, QLineEdit *field) {
        connect(list, &QListWidget::itemSelectionChanged, this, [this, list, field] {
            const QList<QListWidgetItem *> chosen = list->selectedItems();
            // During syncing the user's typed text must stay: typing "ari" may select "Arial" in
            // the list, but the field keeps "ari".
            if (!m_syncing && !chosen.isEmpty())
                field->setText(chosen.constFirst()->text());
            updateSample();
        });
    };
    // textEdited comes only from the user's typing, so the setText() calls made by the lists and
    // by setChoice() do not start another search.
    connect(m_faceEdit, &QLineEdit::textEdited, this, &FontChooser::faceEdited);
    follow(m_faceList, m_faceEdit);
    // This one ignores m_syncing on purpose of its result: setChoice() relies on it to fill the
    // style field. Row -1, no current entry, empties the field.
    connect(m_styleList, &QListWidget::currentRowChanged, this, [this](int row) {
        m_styleEdit->setText(row >= 0 ? styleNames().value(row) : QString());
        updateSample();
    });
    connect(m_sizeEdit, &QLineEdit::textEdited, this, &FontChooser::sizeEdited);
    follow(m_sizeList, m_sizeEdit);
    for (QCheckBox *box : {m_strikeOut, m_underline})
        connect(box, &QCheckBox::toggled, this, &FontChooser::updateSample);
    connect(m_color, &QComboBox::currentIndexChanged, this, &FontChooser::updateSample);
}

void FontChooser::setChoice(const QFont &font, const QColor &color)
{
    {
        // The flag falls back at the end of the block, before updateSample() is called; otherwise
        // that call would return without drawing anything.
        const QScopedValueRollback<bool> syncing(m_syncing, true);
        m_givenFace = font.family();
        m_faceEdit->setText(m_givenFace);
        // A face that is not installed leaves the list without a current or selected entry, while
        // the field and m_givenFace still hold its name.
        QListWidgetItem *face = entryEqualTo(m_faceList, m_givenFace);
        m_faceList->setCurrentItem(face);
        if (face)
            m_faceList->scrollToItem(face, QAbstractItemView::PositionAtTop);
        else
            m_faceList->clearSelection();

        // The row is a sum: bold counts 2 and italic 1, so bold italic is row 3. This ties it to
        // the order of styleNames(), and chosenFont() takes it apart the same way.
        m_styleList->setCurrentRow((font.bold() ? 2 : 0) + (font.italic() ? 1 : 0));

        // Sizes are rounded to half points: 10.3 becomes 21 and shows as "10.5". A font set in
        // pixels reports a point size of -1 and leaves the field empty.
        m_sizeEdit->setText(sizeText(font.pointSizeF() > 0 ? qRound(font.pointSizeF() * 2) : 0));
        QListWidgetItem *listed = entryEqualTo(m_sizeList, m_sizeEdit->text());
        m_sizeList->setCurrentItem(listed);
        if (!listed)
            m_sizeList->clearSelection();

        m_strikeOut->setChecked(font.strikeOut());
        m_underline->setChecked(font.underline());

        // A colour outside the sixteen (one read from a file) is shown as it is and kept.
        while (m_color->count() > int(textColors().size()))
            m_color->removeItem(m_color->count() - 1);
        // Compared by rgb(), which leaves transparency out. When no entry matches, one "Custom"
        // entry is added at the end; the loop above has already dropped that of an earlier call,
        // so they do not pile up.
        int current = -1;
        for (int i = 0; i < m_color->count() && current < 0; ++i)
            if (m_color->itemData(i).value<QColor>().rgb() == color.rgb())
                current = i;
        if (current < 0) {
            m_color->addItem(swatch(color), QStringLiteral("Custom"), color);
            current = m_color->count() - 1;
        }
        m_color->setCurrentIndex(current);
    }
    updateSample();
}

QFont FontChooser::chosenFont() const
{
    QFont font;
    font.setFamily(chosenFace());
    const int halfPoints = chosenHalfPoints();
    // Without a valid size the font keeps the application's default size; accept() does not let
    // such a choice through.
    if (halfPoints > 0)
        font.setPointSizeF(halfPoints / 2.0);
    // No current row counts as Regular. Rows 2 and 3 are bold, rows 1 and 3 italic.
    const int style = std::max(0, m_styleList->currentRow());
    font.setBold(style >= 2);
    font.setItalic(style % 2 == 1);
    font.setUnderline(m_underline->isChecked());
    font.setStrikeOut(m_strikeOut->isChecked());
    return font;
}

QColor FontChooser::chosenColor() const
{
    return m_color->currentData().value<QColor>();
}

// The given face as it was given; otherwise the installed family the field names, spelled as
// the list spells it. Empty when the field names neither.
QString FontChooser::chosenFace() const
{
    const QString text = m_faceEdit->text();
    // Tested before the list, so that a given face that is not installed is still accepted and
    // comes back with its spelling unchanged. Any other text must equal an entry apart from case:
    // "arial" gives "Arial".
    if (text == m_givenFace)
        return m_givenFace;
    const QListWidgetItem *item = entryEqualTo(m_faceList, text);
    return item ? item->text() : QString();
}

int FontChooser::halfPointsOf(const QString &text)
{
    QString number = text.trimmed();
    // The comma becomes a point and the C locale reads the number, so "10,5" and "10.5" both give
    // 21 whatever the user's locale is.
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double points = QLocale::c().toDouble(number, &ok);
    // Written as a negated range so that a value that is not a number, for which both comparisons
    // are false, is refused too.
    if (!ok || !(points >= 1 && points <= MaxPoints))
        return 0;
    return int(std::lround(points * 2));
}

int FontChooser::chosenHalfPoints() const
{
    return halfPointsOf(m_sizeEdit->text());
}

// Checks the face first, then the size, and stops at the first that fails. A refusal returns
// before QDialog::accept(), which keeps the dialog open, and selects the faulty text once the
// message is closed, ready to be typed over.
void FontChooser::accept()
{
    auto refuse = [](QLineEdit *field, const QString &message) {
        ShowMessage(message);
        field->setFocus();
        field->selectAll();
    };
    if (chosenFace().isEmpty())
        return refuse(m_faceEdit, QStringLiteral("There is no font named \"%1\". Choose a font from the list.")
                                      .arg(m_faceEdit->text()));
    if (chosenHalfPoints() == 0)
        return refuse(m_sizeEdit, QStringLiteral("The size must be a number from 1 to %1.").arg(MaxPoints));
    QDialog::accept();
}

void FontChooser::faceEdited(const QString &text)
{
    {
        const QScopedValueRollback<bool> syncing(m_syncing, true);
        // The list jumps to the first face that begins with the typed text. With no match it stays
        // where it was, and chosenFace() still goes by the field alone.
        if (QListWidgetItem *item = entryStartingWith(m_faceList, text)) {
            m_faceList->setCurrentItem(item);
            m_faceList->scrollToItem(item, QAbstractItemView::PositionAtTop);
        }
    }
    updateSample();
}

void FontChooser::sizeEdited(const QString &text)
{
    {
        const QScopedValueRollback<bool> syncing(m_syncing, true);
        // Only a whole match counts here: a typed "1" must not select 10. A size such as 13 is
        // valid without an entry, so the list then shows none selected.
        QListWidgetItem *item = entryEqualTo(m_sizeList, text);
        m_sizeList->setCurrentItem(item);
        if (!item)
            m_sizeList->clearSelection();
    }
    updateSample();
}

void FontChooser::updateSample()
{
    // Signals fired while the lists are being matched arrive here too; the caller draws the sample
    // once when it has finished.
    if (m_syncing)
        return;
    QFont font = chosenFont();
    // While a name or size is half typed, the sample falls back to the given face and to the size
    // it already shows.
    if (chosenFace().isEmpty())
        font.setFamily(m_givenFace);
    if (chosenHalfPoints() == 0)
        font.setPointSizeF(m_sample->font().pointSizeF());
    // The sample stays inside its frame whatever size is chosen.
    if (font.pointSizeF() > 36)
        font.setPointSize(36);
    // The limit of 36 points touches only this local copy; chosenFont() still returns the full
    // size.
    m_sample->setFont(font);
    QPalette palette = m_sample->palette();
    palette.setColor(QPalette::WindowText, chosenColor());
    m_sample->setPalette(palette);
}

} // namespace plat
