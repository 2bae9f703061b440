#include "platform/FontChooser.h"

#include "platform/Fonts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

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
    if (text.isEmpty())
        return nullptr;
    QListWidgetItem *prefix = nullptr;
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem *item = list->item(i);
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

FontChooser::FontChooser(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Font"));

    m_faceEdit = new QLineEdit(this);
    m_faceEdit->setObjectName(QStringLiteral("faceEdit"));
    m_faceList = new QListWidget(this);
    m_faceList->setObjectName(QStringLiteral("faceList"));
    m_faceList->addItems(fontFamilies());

    m_styleEdit = new QLineEdit(this);
    m_styleEdit->setObjectName(QStringLiteral("styleEdit"));
    m_styleEdit->setReadOnly(true);
    m_styleList = new QListWidget(this);
    m_styleList->setObjectName(QStringLiteral("styleList"));
    m_styleList->addItems(styleNames());

    m_sizeEdit = new QLineEdit(this);
    m_sizeEdit->setObjectName(QStringLiteral("sizeEdit"));
    m_sizeEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), m_sizeEdit));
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
    for (const auto &[name, color] : textColors())
        m_color->addItem(swatch(color), QString::fromLatin1(name), color);

    m_sample = new QLabel(QStringLiteral("AaBbYyZz"), this);
    m_sample->setObjectName(QStringLiteral("sample"));
    m_sample->setAlignment(Qt::AlignCenter);
    m_sample->setFixedHeight(72);
    m_sample->setMinimumWidth(200);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel,
                                         Qt::Vertical, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    const int listWidth = fontMetrics().averageCharWidth();
    m_faceList->setMinimumWidth(listWidth * 28);
    // Each edit field as wide as the list under it.
    for (QWidget *w : std::initializer_list<QWidget *>{m_styleEdit, m_styleList})
        w->setFixedWidth(listWidth * 16);
    for (QWidget *w : std::initializer_list<QWidget *>{m_sizeEdit, m_sizeList})
        w->setFixedWidth(listWidth * 10);
    for (QListWidget *list : {m_faceList, m_styleList, m_sizeList})
        list->setFixedHeight(fontMetrics().height() * 8);

    auto *lists = new QGridLayout;
    lists->addWidget(labelFor(QStringLiteral("&Font:"), m_faceEdit, this), 0, 0);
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

    setTabOrder(m_faceEdit, m_faceList);
    setTabOrder(m_faceList, m_styleList);
    setTabOrder(m_styleList, m_sizeEdit);
    setTabOrder(m_sizeEdit, m_sizeList);
    setTabOrder(m_sizeList, m_strikeOut);
    setTabOrder(m_strikeOut, m_underline);
    setTabOrder(m_underline, m_color);

    connect(m_faceEdit, &QLineEdit::textEdited, this, &FontChooser::faceEdited);
    connect(m_faceList, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        if (!m_syncing && item)
            m_faceEdit->setText(item->text());
        updateSample();
    });
    connect(m_styleList, &QListWidget::currentRowChanged, this, [this](int row) {
        m_styleEdit->setText(row >= 0 ? styleNames().value(row) : QString());
        updateSample();
    });
    connect(m_sizeEdit, &QLineEdit::textEdited, this, &FontChooser::sizeEdited);
    connect(m_sizeList, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        if (!m_syncing && item)
            m_sizeEdit->setText(item->text());
        updateSample();
    });
    for (QCheckBox *box : {m_strikeOut, m_underline})
        connect(box, &QCheckBox::toggled, this, &FontChooser::updateSample);
    connect(m_color, &QComboBox::currentIndexChanged, this, &FontChooser::updateSample);

    setChoice(QFont(), Qt::black);
}

void FontChooser::setChoice(const QFont &font, const QColor &color)
{
    m_syncing = true;
    m_givenFace = font.family();
    m_faceEdit->setText(m_givenFace);
    QListWidgetItem *face = entryEqualTo(m_faceList, m_givenFace);
    m_faceList->setCurrentItem(face);
    if (face)
        m_faceList->scrollToItem(face, QAbstractItemView::PositionAtTop);
    else
        m_faceList->clearSelection();

    m_styleList->setCurrentRow((font.bold() ? 2 : 0) + (font.italic() ? 1 : 0));

    const int size = font.pointSize() > 0 ? font.pointSize() : 0;
    m_sizeEdit->setText(size > 0 ? QString::number(size) : QString());
    QListWidgetItem *listed = entryEqualTo(m_sizeList, m_sizeEdit->text());
    m_sizeList->setCurrentItem(listed);
    if (!listed)
        m_sizeList->clearSelection();

    m_strikeOut->setChecked(font.strikeOut());
    m_underline->setChecked(font.underline());

    // A colour outside the sixteen (one read from a file) is shown as it is and kept.
    while (m_color->count() > int(textColors().size()))
        m_color->removeItem(m_color->count() - 1);
    int current = -1;
    for (int i = 0; i < m_color->count() && current < 0; ++i)
        if (m_color->itemData(i).value<QColor>().rgb() == color.rgb())
            current = i;
    if (current < 0) {
        m_color->addItem(swatch(color), QStringLiteral("Custom"), color);
        current = m_color->count() - 1;
    }
    m_color->setCurrentIndex(current);
    m_syncing = false;
    updateSample();
}

QFont FontChooser::chosenFont() const
{
    QFont font;
    font.setFamily(chosenFace());
    const int size = chosenSize();
    if (size > 0)
        font.setPointSize(size);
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
    if (text == m_givenFace)
        return m_givenFace;
    const QListWidgetItem *item = entryEqualTo(m_faceList, text);
    return item ? item->text() : QString();
}

int FontChooser::chosenSize() const
{
    bool ok = false;
    const int size = m_sizeEdit->text().toInt(&ok);
    return ok ? size : 0;
}

void FontChooser::faceEdited(const QString &text)
{
    m_syncing = true;
    if (QListWidgetItem *item = entryStartingWith(m_faceList, text)) {
        m_faceList->setCurrentItem(item);
        m_faceList->scrollToItem(item, QAbstractItemView::PositionAtTop);
    }
    m_syncing = false;
    updateSample();
}

void FontChooser::sizeEdited(const QString &text)
{
    m_syncing = true;
    QListWidgetItem *item = entryEqualTo(m_sizeList, text);
    m_sizeList->setCurrentItem(item);
    if (!item)
        m_sizeList->clearSelection();
    m_syncing = false;
    updateSample();
}

void FontChooser::updateSample()
{
    if (m_syncing)
        return;
    const QString face = chosenFace();
    const int size = chosenSize();
    // OK is offered only for a face and a size the editor can take.
    m_ok->setEnabled(!face.isEmpty() && size > 0);
    QFont font = chosenFont();
    if (face.isEmpty())
        font.setFamily(m_givenFace);
    if (size <= 0)
        font.setPointSize(m_sample->font().pointSize());
    // The sample stays inside its frame whatever size is chosen.
    if (font.pointSize() > 36)
        font.setPointSize(36);
    m_sample->setFont(font);
    QPalette palette = m_sample->palette();
    palette.setColor(QPalette::WindowText, chosenColor());
    m_sample->setPalette(palette);
}

} // namespace plat
