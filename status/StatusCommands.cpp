#include "main_window/Unit1.h"
#include "platform/Activation.h"

#include "status/StatusLine.h"
#include "status/StatusPace.h"
#include "status/Unit3.h"

#include <QPointer>

void TForm1::RefreshStatusLine()
{
    const int start = memo1->SelStart();
    const int line = memo1->LineFromChar(start);
    status::StatusSampler &sampler = status::statusSampler();
    sampler.sample();
    static status::StatusLineCache lineText;
    // A hidden bar is written too, so it shows current figures the moment it is back.
    StatusBar1->setPanelText(lineText.text({sampler.timeText(), sampler.memoryLoad(),
                                            memo1->Lines().Count(), line + 1,
                                            start - memo1->LineIndex(line) + 1}));
}

void TForm1::paceStatusTimer()
{
    // The watch sees events until it goes, which is after the timer while the window is torn
    // down.
    QPointer<plat::TTimer> timer = Timer1;
    m_activity = new status::ActivityWatch([timer] { if (timer) timer->hurry(); }, this);
    // Changes that come without input of the user's own (a file opened at activation, a
    // search run from a dialog) keep the line following too.
    for (auto signal : {&QTextEdit::textChanged, &QTextEdit::cursorPositionChanged,
                        &QTextEdit::selectionChanged})
        connect(memo1, signal, m_activity, &status::ActivityWatch::note);
    Timer1->setPace([this] {
        return status::statusTickWait(m_activity->sinceActivity(),
                                      status::statusSampler().msToNextSecond());
    });
}

void TForm1::FormKeyDown(int, Qt::KeyboardModifiers)
{
    RefreshStatusLine();
}

void TForm1::FormMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    RefreshStatusLine();
}

void TForm1::Timer1Timer()
{
    RefreshStatusLine();
}

void TForm1::memo1MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    RefreshStatusLine();
}

void TForm1::Statusbar2Click()
{
    StatusBar1->setVisible(!StatusBar1->isVisibleTo(this));
    plat::SetImageIndex(Statusbar2, ImageList1,
                        StatusBar1->isVisibleTo(this) ? plat::CheckImage : -1);
}

void TForm1::Background1Click()
{
    // Cancel leaves the background as it was, as it leaves the font colour.
    if (ColorDialog1.Execute())
        memo1->setColor(ColorDialog1.Color);
}

void TForm1::About1Click()
{
    plat::showInFront(Form3);
}
