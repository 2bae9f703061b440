#pragma once

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;

namespace doc {

class PrintJob;

// Shows a running print job, from a quarter of a second on, so a short job flashes no
// window. Modal to the whole program: the document cannot change under the job, while
// every window still repaints. Its Cancel button and close box cancel the job.
class PrintProgress : public QDialog
{
    Q_OBJECT
public:
    PrintProgress(PrintJob &job, QWidget *owner);

    static constexpr int ShowAfterMs = 250;

    QString text() const;

protected:
    void reject() override;

private:
    void preparing(double fraction);
    void printing(int page, int line, int lines);

    PrintJob &m_job;
    QLabel *m_label;
    QProgressBar *m_bar;
};

} // namespace doc
