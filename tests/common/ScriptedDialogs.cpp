/*
 * Answers message boxes and common dialogs from queues that a test fills beforehand, and records
 * what was asked. A request takes the front answer of its kind; when that queue is empty, the
 * request is noted as unexpected and cancelled. Error boxes bypass the queues. Font answers can
 * also go through a FontChooser, either worked by key steps or read back untouched. Afterwards the
 * test checks the records and whether any answers are left over.
 */
#include "ScriptedDialogs.h"

#include "platform/FontChooser.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

ScriptedDialogs::ScriptedDialogs()
{
    plat::setDialogs(this);
}

// Keep only one instance alive at a time: this clears the provider instead of putting back one
// that was set before.
ScriptedDialogs::~ScriptedDialogs()
{
    plat::setDialogs(nullptr);
}

// Splits the record with messages(): a box shown appears in exactly one of the two lists, in the
// order shown.
QStringList ScriptedDialogs::errors() const
{
    QStringList texts;
    for (const auto &r : m_shown)
        if (r.icon == plat::MsgIcon::Stop)
            texts << r.text;
    return texts;
}

QStringList ScriptedDialogs::messages() const
{
    QStringList texts;
    for (const auto &r : m_shown)
        if (r.icon != plat::MsgIcon::Stop)
            texts << r.text;
    return texts;
}

// Zero here together with an empty unexpected() means the program asked exactly as often as the
// test had scripted.
int ScriptedDialogs::pending() const
{
    return int(m_messages.size() + m_open.size() + m_save.size() + m_font.size() + m_color.size()
               + m_print.size());
}

// Drops both the unused answers and the records, but the object stays installed, so a test can
// begin a new script midway.
void ScriptedDialogs::clear()
{
    m_messages.clear();
    m_open.clear();
    m_save.clear();
    m_font.clear();
    m_color.clear();
    m_print.clear();
    m_shown.clear();
    m_unexpected.clear();
    m_beeps = 0;
    colorOpenedWith.clear();
    fontOpenedWith.clear();
    openFilters.clear();
    saveFilters.clear();
}

plat::MsgButton ScriptedDialogs::messageBox(const plat::MessageBoxRequest &request)
{
    // Recorded before any return, so error boxes and unanswered ones are in shown() too.
    m_shown << request;
    // Uses up no queued answer, so an error between two scripted questions does not shift the
    // answers that follow.
    if (request.icon == plat::MsgIcon::Stop)
        return plat::MsgButton::Ok;
    if (m_messages.empty()) {
        m_unexpected << QStringLiteral("message: ") + request.text;
        return request.escapeButton;
    }
    const plat::MsgButton answer = m_messages.front();
    m_messages.pop_front();
    return answer;
}

bool ScriptedDialogs::executeOpen(plat::TOpenDialog &dialog)
{
    // Noted first, so the filter is on record even when the dialog ends up cancelled.
    openFilters << dialog.Filter;
    if (m_open.empty()) {
        m_unexpected << QStringLiteral("open");
        return false;
    }
    // A copy, because pop_front destroys the queued element.
    const auto answer = m_open.front();
    m_open.pop_front();
    // An empty optional is a scripted cancel: it is used up like any answer and, unlike an empty
    // queue, is not listed as unexpected.
    if (!answer)
        return false;
    dialog.FileName = *answer;
    return true;
}

bool ScriptedDialogs::executeSave(plat::TSaveDialog &dialog)
{
    saveFilters << dialog.Filter;
    if (m_save.empty()) {
        m_unexpected << QStringLiteral("save");
        return false;
    }
    const auto answer = m_save.front();
    m_save.pop_front();
    if (!answer)
        return false;
    dialog.FileName = answer->path;
    dialog.FilterIndex = answer->filterIndex;
    return true;
}

bool ScriptedDialogs::executeFont(plat::TFontDialog &dialog)
{
    fontOpenedWith << dialog.Font;
    if (m_font.empty()) {
        m_unexpected << QStringLiteral("font");
        return false;
    }
    const auto answer = m_font.front();
    m_font.pop_front();
    if (!answer)
        return false;
    // Key steps are looked at first; an empty list means the answer is of another kind.
    if (!answer->keys.isEmpty()) {
        plat::FontChooser chooser;
        chooser.setChoice(dialog.Font, dialog.Color);
        // Leaves before the results are read, so a chooser that was not confirmed changes neither
        // font nor color.
        if (!workFontChooser(chooser, answer->keys))
            return false;
        dialog.Font = chooser.chosenFont();
        dialog.Color = chooser.chosenColor();
        return true;
    }
    // The chooser is never shown here. The preset values pass through it, so the dialog gets what
    // the chooser reports for them and not simply its own values back.
    if (answer->asOpened) {
        plat::FontChooser chooser;
        chooser.setChoice(dialog.Font, dialog.Color);
        dialog.Font = chooser.chosenFont();
        dialog.Color = chooser.chosenColor();
        return true;
    }
    dialog.Font = answer->font;
    dialog.Color = answer->color;
    return true;
}

bool ScriptedDialogs::executeColor(plat::TColorDialog &dialog)
{
    colorOpenedWith << dialog.Color;
    if (m_color.empty()) {
        m_unexpected << QStringLiteral("color");
        return false;
    }
    const auto answer = m_color.front();
    m_color.pop_front();
    if (!answer)
        return false;
    dialog.Color = *answer;
    return true;
}

bool ScriptedDialogs::executePrint(plat::TPrintDialog &)
{
    if (m_print.empty()) {
        m_unexpected << QStringLiteral("print");
        return false;
    }
    const bool ok = m_print.front();
    m_print.pop_front();
    return ok;
}

// Shares m_print with executePrint, so answers must be queued in the order the two dialogs open:
// after true and then false, whichever comes first gets true.
bool ScriptedDialogs::executePrinterSetup(plat::TPrinterSetupDialog &)
{
    if (m_print.empty()) {
        m_unexpected << QStringLiteral("printer setup");
        return false;
    }
    const bool ok = m_print.front();
    m_print.pop_front();
    return ok;
}

bool ScriptedDialogs::workFontChooser(plat::FontChooser &chooser, const QStringList &steps)
{
    static const QHash<QString, Qt::Key> keys = {
        {"Tab", Qt::Key_Tab},       {"Backtab", Qt::Key_Backtab}, {"Return", Qt::Key_Return},
        {"Escape", Qt::Key_Escape}, {"Space", Qt::Key_Space},     {"Up", Qt::Key_Up},
        {"Down", Qt::Key_Down},     {"Home", Qt::Key_Home},
    };
    chooser.show();
    // Keys are sent to the focused widget, and there is none to rely on until the window is
    // active.
    if (!QTest::qWaitForWindowActive(&chooser))
        return false;
    for (const QString &step : steps) {
        // Looked up again for each step, since the step before may have moved the focus. Steps
        // left over after the dialog has closed make the run fail: "Return" then "Tab" gives false
        // even if Return accepted it.
        QWidget *focused = QApplication::focusWidget();
        if (!focused || !chooser.isVisible())
            return false;
        if (step.startsWith(QLatin1String("type:"))) {
            // Skips the five characters of the prefix, so "type:14" types "14".
            QTest::keyClicks(focused, step.mid(5));
        } else if (step.startsWith(QLatin1String("focus:"))) {
            // The rest of the step is matched against object names, at any depth in the chooser.
            auto *control = chooser.findChild<QWidget *>(step.mid(6));
            if (!control)
                return false;
            control->setFocus(Qt::TabFocusReason);
            // Selected whole, as Tab into it selects it; also when it had the focus already.
            if (auto *field = qobject_cast<QLineEdit *>(control))
                field->selectAll();
        } else {
            // Shift goes with Backtab because a keyboard produces that key as Shift+Tab.
            QTest::keyClick(focused, keys.value(step, Qt::Key_unknown),
                            step == QLatin1String("Backtab") ? Qt::ShiftModifier : Qt::NoModifier);
        }
    }
    // A dialog still open when the steps run out counts as not confirmed, as does one closed
    // without being accepted.
    return !chooser.isVisible() && chooser.result() == QDialog::Accepted;
}
