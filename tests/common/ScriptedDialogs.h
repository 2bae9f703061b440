#pragma once

#include "platform/Dialogs.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <optional>

// Stands in for the user at every modal box and common dialog. Answers are queued per kind
// of dialog; a dialog that comes without a queued answer is cancelled (a message box gets its
// escape button) and listed in unexpected(), so a test can assert that nothing else asked.
// Error boxes need no script: they are answered OK and collected in errors().
namespace plat {
class FontChooser;
}

class ScriptedDialogs : public plat::DialogProvider
{
public:
    ScriptedDialogs();  // installs itself
    ~ScriptedDialogs() override; // restores the real dialogs

    void answerMessage(plat::MsgButton button) { m_messages.push_back(button); }
    void answerOpen(const QString &path) { m_open.push_back(path); }
    void cancelOpen() { m_open.push_back(std::nullopt); }
    void answerSave(const QString &path, int filterIndex = 1) { m_save.push_back(Save{path, filterIndex}); }
    void cancelSave() { m_save.push_back(std::nullopt); }
    void answerFont(const QFont &font, const QColor &color) { m_font.push_back(Font{font, color, false, {}}); }
    void cancelFont() { m_font.push_back(std::nullopt); }
    // OK pressed on the real font dialog as it opened, with nothing changed.
    void confirmFontAsOpened() { m_font.push_back(Font{QFont(), QColor(), true, {}}); }
    // The real font dialog worked by keys (workFontChooser); confirmed if they confirm it.
    void answerFontByKeys(const QStringList &steps) { m_font.push_back(Font{QFont(), QColor(), false, steps}); }
    // Shows the font dialog and presses, in the focused control, each step's key: "Tab",
    // "Backtab", "Return", "Escape", "Space", "Up", "Down", "Home"; "type:" and the text to
    // type; or "focus:" and the control to put the focus in. True when the dialog ends accepted.
    static bool workFontChooser(plat::FontChooser &chooser, const QStringList &steps);
    void answerColor(const QColor &color) { m_color.push_back(color); }
    void cancelColor() { m_color.push_back(std::nullopt); }
    void answerPrint(bool ok) { m_print.push_back(ok); }

    // Every message box shown, error boxes included, in order.
    const QList<plat::MessageBoxRequest> &shown() const { return m_shown; }
    // The texts of the error boxes (stop icon) shown.
    QStringList errors() const;
    // The texts of the other message boxes shown.
    QStringList messages() const;
    // The dialogs that were shown with no answer queued ("open", "save", "message: <text>"...).
    const QStringList &unexpected() const { return m_unexpected; }
    // Answers queued but never used.
    int pending() const;
    int beeps() const { return m_beeps; }
    // What the dialogs were opened with, for assertions on their preset values.
    QList<QColor> colorOpenedWith;
    QList<QFont> fontOpenedWith;
    QStringList openFilters, saveFilters;
    void clear();

    plat::MsgButton messageBox(const plat::MessageBoxRequest &request) override;
    bool executeOpen(plat::TOpenDialog &dialog) override;
    bool executeSave(plat::TSaveDialog &dialog) override;
    bool executeFont(plat::TFontDialog &dialog) override;
    bool executeColor(plat::TColorDialog &dialog) override;
    bool executePrint(plat::TPrintDialog &dialog) override;
    bool executePrinterSetup(plat::TPrinterSetupDialog &dialog) override;
    void beep() override { ++m_beeps; }

private:
    struct Save { QString path; int filterIndex; };
    struct Font { QFont font; QColor color; bool asOpened = false; QStringList keys; };
    std::deque<plat::MsgButton> m_messages;
    std::deque<std::optional<QString>> m_open;
    std::deque<std::optional<Save>> m_save;
    std::deque<std::optional<Font>> m_font;
    std::deque<std::optional<QColor>> m_color;
    std::deque<bool> m_print;
    QList<plat::MessageBoxRequest> m_shown;
    QStringList m_unexpected;
    int m_beeps = 0;
};
