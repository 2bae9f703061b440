#pragma once

#include <QObject>

#include <functional>

class QComboBox;

// Typing into an editable box of the formatting bar. A key filter, when given, sees each typed
// character before the box takes it and may replace it or drop it (by a control character).
// A typed character that makes the text the beginning of a list entry (letter case ignored)
// completes the text with the rest of the first such entry, the typed letters keeping their
// case, and selects the added rest. Each user edit (after its completion) and each choice
// from the list reports one change; text written by code reports none.
class BoxInput : public QObject
{
public:
    using KeyFilter = std::function<void(QChar &)>;
    BoxInput(QComboBox *box, std::function<void()> onChange, KeyFilter keyFilter = {});

    // Whether the change being reported for the box was typed (a character, Backspace, an
    // edit), not a choice from the list: a typed change leaves the focus in the box, so the
    // rest of what the user types goes there too.
    static bool typedChange(const QComboBox *box);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void type(QChar c);
    void complete();
    void report(bool typed);

    QComboBox *m_box;
    std::function<void()> m_onChange;
    KeyFilter m_keyFilter;
    bool m_typing = false;
};
