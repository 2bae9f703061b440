#include "formatting/BoxInput.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScopedValueRollback>

BoxInput::BoxInput(QComboBox *box, std::function<void()> onChange, KeyFilter keyFilter)
    : QObject(box), m_box(box), m_onChange(std::move(onChange)), m_keyFilter(std::move(keyFilter))
{
    // The box's own habits would report changes the program never asked for: Enter adding
    // the text to the list, leaving the box choosing the entry that matches, Qt's completer
    // reporting the edit before completing it.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
    QLineEdit *edit = box->lineEdit();
    disconnect(edit, &QLineEdit::editingFinished, box, nullptr);

    connect(edit, &QLineEdit::textEdited, this, [this] {
        if (!m_typing)
            report(true);
    });
    connect(box, &QComboBox::activated, this, [this] { report(false); });
    box->installEventFilter(this);
}

bool BoxInput::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_box || event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false; // shortcuts, not typing
    const QString text = key->text();
    if (text.size() != 1 || key->key() == Qt::Key_Delete)
        return false; // arrows, Delete and the like are keys, not characters
    QChar c = text.front();
    if (m_keyFilter) {
        const QChar typed = c;
        m_keyFilter(c);
        if (c != typed) {
            // Replaced by a control character (null, a line feed): the one-line box takes none.
            if (c.isPrint())
                type(c);
            return true;
        }
    }
    if (!c.isPrint())
        return false; // Backspace, Enter, Escape: the box's own handling
    type(c);
    return true;
}

void BoxInput::type(QChar c)
{
    {
        const QScopedValueRollback<bool> typing(m_typing, true);
        m_box->lineEdit()->insert(QString(c)); // replaces the selection, as a keystroke does
    }
    complete();
    report(true);
}

namespace {
const char *const TypedChangeProperty = "vemraTypedChange";
} // namespace

bool BoxInput::typedChange(const QComboBox *box)
{
    return box->property(TypedChangeProperty).toBool();
}

void BoxInput::report(bool typed)
{
    m_box->setProperty(TypedChangeProperty, typed);
    const auto reported = qScopeGuard([this] { m_box->setProperty(TypedChangeProperty, false); });
    m_onChange();
}

void BoxInput::complete()
{
    QLineEdit *edit = m_box->lineEdit();
    const QString typed = edit->text();
    if (typed.isEmpty() || edit->cursorPosition() != typed.size())
        return; // only typing at the end completes
    for (int i = 0; i < m_box->count(); ++i) {
        const QString entry = m_box->itemText(i);
        if (!entry.startsWith(typed, Qt::CaseInsensitive))
            continue;
        // The list follows, so that it opens on the completed entry.
        m_box->setCurrentIndex(i);
        const QString completed = typed + entry.mid(typed.size());
        edit->setText(completed);
        edit->setSelection(typed.size(), completed.size() - typed.size());
        return;
    }
}
