/*
 * Turns a print job's signals into a line of text and a bar that runs to 1000, the first 100 for
 * preparation and the rest for printed lines. The constructor makes all connections, while a timer
 * decides later whether the window is shown at all.
 */
#include "document/PrintProgress.h"

#include "document/PrintJob.h"
#include "platform/Application.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace doc {

PrintProgress::PrintProgress(PrintJob &job, QWidget *owner)
    : QDialog(owner), m_job(job), m_label(new QLabel(this)), m_bar(new QProgressBar(this))
{
    setObjectName(QStringLiteral("PrintProgress"));
    setWindowTitle(QString::fromLatin1(plat::ApplicationTitle));
    setWindowModality(Qt::ApplicationModal);
    m_label->setMinimumWidth(m_label->fontMetrics().horizontalAdvance(QString(48, u'0')));
    m_bar->setRange(0, 1000);
    m_bar->setAccessibleName(QStringLiteral("Progress"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &PrintProgress::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    layout->addWidget(buttons);
    preparing(0);

    connect(&job, &PrintJob::preparing, this, &PrintProgress::preparing);
    connect(&job, &PrintJob::printing, this, &PrintProgress::printing);
    connect(&job, &PrintJob::finished, this, &QWidget::hide);
    // The job may be over when this fires, and finished, the signal that hides the window, has
    // then already passed; showing it regardless would leave it standing.
    QTimer::singleShot(ShowAfterMs, this, [this] {
        if (PrintJob::running())
            show();
    });
}

QString PrintProgress::text() const
{
    return m_label->text();
}

void PrintProgress::reject()
{
    // QDialog::reject() is not called, so the window stays up with its new text until the job
    // reports finished.
    m_job.cancel();
    m_label->setText(QStringLiteral("Cancelling..."));
}

void PrintProgress::preparing(double fraction)
{
    m_label->setText(QStringLiteral("Preparing the document for printing..."));
    m_bar->setValue(int(fraction * 100));
}

void PrintProgress::printing(int page, int line, int lines)
{
    const QLocale locale;
    m_label->setText(QStringLiteral("Printing page %1 (line %2 of %3)")
                         .arg(locale.toString(page), locale.toString(line), locale.toString(lines)));
    m_bar->setValue(lines > 0 ? 100 + int(900.0 * line / lines) : 1000);
}

} // namespace doc
