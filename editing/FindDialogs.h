#pragma once

#include <QDialog>
#include <QFlags>
#include <QPoint>
#include <QRect>
#include <QString>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The find and replace dialogs, built as the platform's standard ones look. Both are
// modeless: Execute() opens one (or brings it to the front) and returns at once; its buttons
// raise OnFind and OnReplace, and closing it raises nothing. The dialog objects live as long
// as their owner, so the texts, the options and the place where a dialog was closed are what
// it shows the next time.
enum TFindOption {
    frDown = 0x1,
    frFindNext = 0x2,
    frHideWholeWord = 0x4,
    frMatchCase = 0x8,
    frReplace = 0x10,
    frReplaceAll = 0x20,
};
Q_DECLARE_FLAGS(TFindOptions, TFindOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFindOptions)

namespace editing {
// Where a window whose frame is at dialog goes so as not to cover area (both in screen
// coordinates), staying inside screen: where it is when it covers nothing; otherwise the
// nearest place below, above, right or left of the area that the screen holds whole, or
// where it is when there is none.
QPoint placeClearOf(const QRect &dialog, const QRect &area, const QRect &screen);
} // namespace editing

class TFindDialog : public QDialog
{
    Q_OBJECT
public:
    // The most characters each text box takes.
    static constexpr int MaxTextLength = 255;

    explicit TFindDialog(QWidget *owner);

    QString FindText() const;
    void setFindText(const QString &text);
    // Set from the controls before every event: the direction, the match-case box and the
    // button pressed (frFindNext, frReplace or frReplaceAll).
    TFindOptions Options() const { return m_options; }
    void setOptions(TFindOptions options);

    bool Execute();
    // Remembers the place where the dialog is closed.
    void setVisible(bool visible) override;
    // Moves an open dialog off the area (in screen coordinates) when it covers it: the text
    // a search has just selected.
    void keepClearOf(const QRect &area);

signals:
    void OnFind(TFindDialog *sender);

protected:
    // The controls both dialogs share, not yet laid out: the replace dialog arranges them
    // with its own.
    enum class Kind { Find, Replace };
    TFindDialog(QWidget *owner, Kind kind);
    // Rebuilds Options for the button pressed, then raises its event.
    void buttonPressed(TFindOption button);
    virtual void raiseEvent(TFindOption button);
    // The buttons that search are available only while there is something to find.
    virtual void updateButtons();

    QLabel *m_findLabel = nullptr;
    QLineEdit *m_findText = nullptr;
    QCheckBox *m_matchCase = nullptr;
    QGroupBox *m_direction = nullptr;
    QRadioButton *m_up = nullptr;
    QRadioButton *m_down = nullptr;
    QPushButton *m_findNext = nullptr;
    QPushButton *m_cancel = nullptr;

private:
    void layOutFind();
    TFindOptions m_options = frDown | frHideWholeWord;
    QPoint m_closedAt;
    bool m_wasShown = false;
};

class TReplaceDialog : public TFindDialog
{
    Q_OBJECT
public:
    explicit TReplaceDialog(QWidget *owner);

    QString ReplaceText() const;
    void setReplaceText(const QString &text);

signals:
    void OnReplace(TFindDialog *sender);

private:
    void raiseEvent(TFindOption button) override;
    void updateButtons() override;
    QLabel *m_replaceLabel = nullptr;
    QLineEdit *m_replaceText = nullptr;
    QPushButton *m_replace = nullptr;
    QPushButton *m_replaceAll = nullptr;
};
