/*
 * Builds the find and replace dialogs and turns their buttons into signals. A click goes to
 * buttonPressed, which rebuilds the options from the controls, then to the virtual raiseEvent,
 * which picks the signal. The replace dialog takes the controls made by the shared constructor,
 * adds its own and lays them all out itself. Opening and closing pass through setVisible, which
 * notes where the window was closed so that Execute can put it back there.
 */
#include "editing/FindDialogs.h"

#include "platform/Activation.h"
#include "platform/Application.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QPushButton *dialogButton(QWidget *parent, const char *name, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    // With auto-default on, a button that takes the focus would become the default in place of
    // Find Next.
    button->setAutoDefault(false);
    button->setMinimumWidth(75);
    return button;
}

QLineEdit *textBox(QWidget *parent, const char *name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setMaxLength(TFindDialog::MaxTextLength);
    box->setMinimumWidth(160);
    return box;
}

} // namespace

namespace editing {

QPoint placeClearOf(const QRect &dialog, const QRect &area, const QRect &screen)
{
    if (!dialog.intersects(area))
        return dialog.topLeft();
    constexpr int Gap = 8;
    // Unlike std::clamp, this allows high to be below low, as happens when the dialog is larger
    // than the screen; the result is then low, the screen's left or top edge.
    auto clamped = [&](int value, int low, int high) { return std::max(low, std::min(value, high)); };
    // QRect::right() is the last pixel inside, hence the + 1. On a screen from 0 to 1919, a dialog
    // 300 wide at x = 1800 comes to 1920 - 300 = 1620.
    const int x = clamped(dialog.x(), screen.left(), screen.right() + 1 - dialog.width());
    const int y = clamped(dialog.y(), screen.top(), screen.bottom() + 1 - dialog.height());
    // Each place leaves the area along one axis and keeps the clamped position on the other. For
    // an area whose bottom() is 499, the place below starts at y = 508.
    const QPoint candidates[] = {
        {x, area.bottom() + 1 + Gap},
        {x, area.top() - Gap - dialog.height()},
        {area.right() + 1 + Gap, y},
        {area.left() - Gap - dialog.width(), y},
    };
    QPoint best = dialog.topLeft();
    int bestDistance = -1;
    for (const QPoint &place : candidates) {
        if (!screen.contains(QRect(place, dialog.size())))
            continue;
        const int distance = (place - dialog.topLeft()).manhattanLength();
        // A distance of -1 means no place has been accepted yet. The comparison is strict, so on a
        // tie the earlier candidate stays.
        if (bestDistance < 0 || distance < bestDistance) {
            best = place;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace editing

TFindDialog::TFindDialog(QWidget *owner) : TFindDialog(owner, Kind::Find)
{
    setObjectName(QStringLiteral("FindDialog1"));
    setWindowTitle(QStringLiteral("Find"));
    layOutFind();
}

TFindDialog::TFindDialog(QWidget *owner, Kind kind) : QDialog(owner)
{
    setModal(false);
    setFont(plat::designFont());

    m_findLabel = new QLabel(QStringLiteral("Fi&nd what:"), this);
    m_findText = textBox(this, "FindWhat");
    m_findLabel->setBuddy(m_findText);
    m_matchCase = new QCheckBox(QStringLiteral("Match &case"), this);
    m_matchCase->setObjectName(QStringLiteral("MatchCase"));
    m_findNext = dialogButton(this, "FindNext", QStringLiteral("&Find Next"));
    m_findNext->setDefault(true);
    m_cancel = dialogButton(this, "Cancel", QStringLiteral("Cancel"));
    // In the replace dialog the direction controls stay null, which setOptions and buttonPressed
    // test for.
    if (kind == Kind::Find) {
        m_direction = new QGroupBox(QStringLiteral("Direction"), this);
        m_direction->setObjectName(QStringLiteral("Direction"));
        // Having the group box as their common parent makes the two radio buttons exclude each
        // other.
        m_up = new QRadioButton(QStringLiteral("&Up"), m_direction);
        m_up->setObjectName(QStringLiteral("Up"));
        m_down = new QRadioButton(QStringLiteral("&Down"), m_direction);
        m_down->setObjectName(QStringLiteral("Down"));
        auto *row = new QHBoxLayout(m_direction);
        row->addWidget(m_up);
        row->addWidget(m_down);
    }
    setOptions(m_options);

    connect(m_findText, &QLineEdit::textChanged, this, [this] { updateButtons(); });
    connect(m_findNext, &QPushButton::clicked, this, [this] { buttonPressed(frFindNext); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Needs the direction controls, so it suits only a dialog built with Kind::Find.
void TFindDialog::layOutFind()
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(8, 10, 8, 8);
    grid->addWidget(m_findLabel, 0, 0);
    grid->addWidget(m_findText, 0, 1, 1, 2);
    // The direction box beside it spans rows 1 and 2, so bottom alignment puts the check box level
    // with its foot.
    grid->addWidget(m_matchCase, 2, 0, 1, 2, Qt::AlignBottom);
    grid->addWidget(m_direction, 1, 2, 2, 1);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_findNext);
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    grid->addLayout(buttons, 0, 3, 3, 1);
    setTabOrder(m_findText, m_matchCase);
    setTabOrder(m_matchCase, m_up);
    setTabOrder(m_up, m_down);
    setTabOrder(m_down, m_findNext);
    setTabOrder(m_findNext, m_cancel);
    setFixedSize(sizeHint());
    updateButtons();
}

QString TFindDialog::FindText() const
{
    return m_findText->text();
}

void TFindDialog::setFindText(const QString &text)
{
    m_findText->setText(text);
}

void TFindDialog::setOptions(TFindOptions options)
{
    m_options = options;
    m_matchCase->setChecked(options.testFlag(frMatchCase));
    if (m_direction) {
        // An exclusive group does not let its checked button be unchecked directly. Without frDown
        // it is therefore the second call, checking Up, that clears Down.
        m_down->setChecked(options.testFlag(frDown));
        m_up->setChecked(!options.testFlag(frDown));
    }
}

bool TFindDialog::Execute()
{
    // A dialog already open only comes to the front, keeping its field as the user left it.
    const bool wasOpen = isVisible();
    // Moved before it is shown, so it appears in its old place at once. On the first opening
    // m_closedAt holds no real position yet, and the placement is left to the default.
    if (!wasOpen && m_wasShown)
        move(m_closedAt);
    plat::showInFront(this);
    // Only a fresh opening selects the old find text, so that typing replaces it.
    if (!wasOpen) {
        m_findText->setFocus();
        m_findText->selectAll();
    }
    return true;
}

void TFindDialog::setVisible(bool visible)
{
    // Both states are read before the base call, because a hidden window is no longer visible or
    // active. Focus goes back to the owner only if the dialog had it, so closing it from elsewhere
    // does not pull the user away.
    const bool closing = !visible && isVisible();
    const bool wasActive = closing && isActiveWindow();
    if (closing) {
        // For a window, pos() includes the frame, just as move() expects, so the dialog does not
        // creep with each closing and opening.
        m_closedAt = pos();
        m_wasShown = true;
    }
    QDialog::setVisible(visible);
    // The owner takes the focus back, as it would from a window manager.
    if (wasActive && parentWidget())
        parentWidget()->window()->activateWindow();
}

void TFindDialog::keepClearOf(const QRect &area)
{
    if (!isVisible() || !screen())
        return;
    // The title bar and borders cover text too, so the whole frame is measured, and its corner is
    // what move() sets.
    const QRect frame = frameGeometry();
    const QPoint place = editing::placeClearOf(frame, area, screen()->availableGeometry());
    if (place != frame.topLeft())
        move(place);
}

void TFindDialog::buttonPressed(TFindOption button)
{
    // Clears the previous button and the match-case flag, so that only this press and the box's
    // present state are set; other flags carry over. From the default options, Find Next with Down
    // and Match case checked gives 0x1 + 0x4 + 0x2 + 0x8 = 0xF.
    TFindOptions options = m_options & ~TFindOptions(frFindNext | frReplace | frReplaceAll
                                                      | frMatchCase);
    options |= button;
    if (m_matchCase->isChecked())
        options |= frMatchCase;
    if (m_direction)
        options.setFlag(frDown, m_down->isChecked());
    // Stored before the event is raised, because the receiver reads Options() to tell Replace from
    // Replace All.
    m_options = options;
    raiseEvent(button);
}

void TFindDialog::raiseEvent(TFindOption button)
{
    if (button == frFindNext)
        emit OnFind(this);
}

void TFindDialog::updateButtons()
{
    m_findNext->setEnabled(!m_findText->text().isEmpty());
}

TReplaceDialog::TReplaceDialog(QWidget *owner) : TFindDialog(owner, Kind::Replace)
{
    setObjectName(QStringLiteral("ReplaceDialog1"));
    setWindowTitle(QStringLiteral("Replace"));

    m_replaceLabel = new QLabel(QStringLiteral("Re&place with:"), this);
    m_replaceText = textBox(this, "ReplaceWith");
    m_replaceLabel->setBuddy(m_replaceText);
    m_replace = dialogButton(this, "Replace", QStringLiteral("&Replace"));
    m_replaceAll = dialogButton(this, "ReplaceAll", QStringLiteral("Replace &All"));
    connect(m_replace, &QPushButton::clicked, this, [this] { buttonPressed(frReplace); });
    connect(m_replaceAll, &QPushButton::clicked, this, [this] { buttonPressed(frReplaceAll); });

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(8, 10, 8, 8);
    grid->addWidget(m_findLabel, 0, 0);
    grid->addWidget(m_findText, 0, 1);
    grid->addWidget(m_replaceLabel, 1, 0);
    grid->addWidget(m_replaceText, 1, 1);
    grid->addWidget(m_matchCase, 3, 0, 1, 2, Qt::AlignBottom);
    // Row 2 is empty and takes the spare height beside the four buttons, which pushes the check
    // box down.
    grid->setRowStretch(2, 1);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_findNext);
    buttons->addWidget(m_replace);
    buttons->addWidget(m_replaceAll);
    buttons->addWidget(m_cancel);
    grid->addLayout(buttons, 0, 2, 4, 1);
    setTabOrder(m_findText, m_replaceText);
    setTabOrder(m_replaceText, m_matchCase);
    setTabOrder(m_matchCase, m_findNext);
    setFixedSize(sizeHint());
    // The find box starts empty, so this first call disables the three searching buttons.
    updateButtons();
}

QString TReplaceDialog::ReplaceText() const
{
    return m_replaceText->text();
}

void TReplaceDialog::setReplaceText(const QString &text)
{
    m_replaceText->setText(text);
}

// Find Next falls through to the base class, so it raises OnFind from this dialog as well.
void TReplaceDialog::raiseEvent(TFindOption button)
{
    if (button == frReplace || button == frReplaceAll)
        emit OnReplace(this);
    else
        TFindDialog::raiseEvent(button);
}

// The base constructor connects the find box to this method before the replace buttons are made,
// so they are tested for null.
void TReplaceDialog::updateButtons()
{
    TFindDialog::updateButtons();
    const bool any = !m_findText->text().isEmpty();
    if (m_replace)
        m_replace->setEnabled(any);
    if (m_replaceAll)
        m_replaceAll->setEnabled(any);
}
