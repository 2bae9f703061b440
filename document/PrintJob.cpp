/*
 * Prints a source's lines to a QPrinter in short slices, from an event loop that lasts as long as
 * the job. run() has a timer call step(), which first lets the source prepare, then opens the
 * target and writes lines through its text device, and at the end closes it. close() accepts a PDF
 * only when the page count read back from the file matches the pages written. An error raised in a
 * step is kept until the loop has ended, and discard() then drops unfinished output. One
 * process-wide flag keeps two jobs from running at once.
 */
#include "document/PrintJob.h"

#include "document/TextDevice.h"
#include "platform/Errors.h"
#include "platform/RichEdit.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>

namespace doc {

namespace {

bool jobRunning = false;

bool toPdf(const QPrinter &printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat;
}

} // namespace

// ---- the editor's lines ----

bool EditorSource::prepare()
{
    if (m_ready)
        return true;
    QTextDocument *document = m_edit->document();
    const int total = document->characterCount();
    // With 250,000 characters, three calls lay out up to 100,000, 200,000 and 250,000 and return
    // false; the fourth finishes the layout and returns true.
    if (m_laidOutTo < total) {
        // Asking for a paragraph's place lays that paragraph out (and perhaps no other), so
        // each paragraph of the slice is asked for: the layout left for the end is short.
        const int end = std::min(total, m_laidOutTo + SliceChars);
        QAbstractTextDocumentLayout *layout = document->documentLayout();
        for (QTextBlock block = document->findBlock(m_laidOutTo); block.isValid() && block.position() < end;
             block = block.next())
            layout->blockBoundingRect(block);
        m_laidOutTo = end;
        return false;
    }
    m_edit->finishLayout();
    m_ready = true;
    return true;
}

double EditorSource::fraction() const
{
    if (m_ready)
        return 1.0;
    const int total = m_edit->document()->characterCount();
    return total > 0 ? double(m_laidOutTo) / total : 1.0;
}

int EditorSource::count() const
{
    return m_edit->Lines().Count();
}

QString EditorSource::line(int index) const
{
    return m_edit->Lines().WholeLine(index);
}

// ---- checks ----

void checkPrinterFree(const QPrinter &printer)
{
    if (PrintJob::running())
        throw plat::Error(QStringLiteral("Printing in progress"));
    if (!printer.isValid())
        throw plat::Error(QStringLiteral("There is no default printer currently selected"));
}

int pdfPageCount(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return -1;
    const uchar *data = file.map(0, file.size());
    if (!data)
        return -1;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), file.size());
    // A file cut short lacks its end marker; Qt writes the page tree last, before it.
    if (!bytes.trimmed().endsWith("%%EOF"))
        return -1;
    // The search runs from the end because the page tree is written last; the count is then looked
    // for after it.
    const qsizetype tree = bytes.lastIndexOf("/Type /Pages");
    if (tree < 0)
        return -1;
    const qsizetype count = bytes.indexOf("/Count ", tree);
    if (count < 0)
        return -1;
    qsizetype digits = count + 7;
    int pages = 0;
    // The bound stops before an int can overflow: the largest result is 999,999,999. "/Count 12"
    // gives 12, and no digit at all gives -1.
    while (digits < bytes.size() && bytes[digits] >= '0' && bytes[digits] <= '9' && pages < 100000000)
        pages = pages * 10 + (bytes[digits++] - '0');
    return digits > count + 7 ? pages : -1;
}

// ---- the printer as the device's page ----

class PrintJob::Target : public PageTarget
{
public:
    Target(QPrinter &printer, const QFont &font, const QColor &color) : m_printer(printer)
    {
        printer.setDocName(QString());
        if (!m_painter.begin(&printer)) {
            if (toPdf(printer))
                throw plat::Error(QStringLiteral("Cannot create file %1").arg(printer.outputFileName()));
            throw plat::Error(QStringLiteral("Cannot start printing on %1").arg(printer.printerName()));
        }
        m_painter.setFont(font);
        m_painter.setPen(color);
        // The metrics come from the painter once it is active on the printer and has the font, so
        // they are in the printer's pixels. The device is made after them because it is handed
        // this page to measure with.
        m_metrics = std::make_unique<QFontMetrics>(m_painter.fontMetrics());
        device = std::make_unique<TextDevice>(*this, printer.width(), printer.height());
    }

    int textWidth(const QString &text) const override { return m_metrics->horizontalAdvance(text); }
    int textHeight() const override { return m_metrics->height(); }
    int charHeight() const override { return m_metrics->height(); }
    int averageCharWidth() const override { return m_metrics->averageCharWidth(); }
    void drawText(int x, int y, const QString &text) override
    {
        // QPainter places text by its baseline while y is the top of the line: y 100 with an
        // ascent of 12 draws at 112.
        m_painter.drawText(x, y + m_metrics->ascent(), text);
    }
    void newPage() override
    {
        if (!m_printer.newPage())
            failed();
    }

    void check()
    {
        if (m_printer.printerState() == QPrinter::Error)
            failed();
    }
    [[noreturn]] void failed()
    {
        throw plat::Error(QStringLiteral("Printer error on page %1").arg(device->pages()));
    }
    bool active() const { return m_painter.isActive(); }
    bool end() { return m_painter.end(); }

    std::unique_ptr<TextDevice> device;

private:
    QPrinter &m_printer;
    QPainter m_painter;
    std::unique_ptr<QFontMetrics> m_metrics;
};

// ---- the job ----

PrintJob::PrintJob(QPrinter &printer, PrintSource &source, const QFont &font,
                   const QColor &color, QObject *parent)
    : QObject(parent), m_printer(printer), m_source(source), m_font(font), m_color(color)
{
}

PrintJob::~PrintJob()
{
    discard();
}

bool PrintJob::running()
{
    return jobRunning;
}

void PrintJob::cancel()
{
    // Only sets a flag: a step under way completes, and the job stops when the timer's handler
    // next looks at it.
    m_cancelled = true;
}

bool PrintJob::run()
{
    if (jobRunning)
        throw plat::Error(QStringLiteral("Printing in progress"));
    jobRunning = true;
    // Clears the flag on return and on a throw alike. It stands after the check above, so a
    // refused second job leaves the running job's flag alone.
    struct Reset { ~Reset() { jobRunning = false; } } reset;

    // A loop of its own: handlers started from it meanwhile are outermost and end in the
    // error box, as from the main loop.
    QEventLoop loop;
    QTimer slices;
    // A zero interval fires again on each pass of the loop, which gives waiting paint and input
    // events their turn between slices.
    slices.setInterval(0);
    connect(&slices, &QTimer::timeout, &loop, [&] {
        if (!m_cancelled) {
            try {
                step();
            } catch (...) {
                // Exceptions must not pass through Qt's event loop, so this one is carried out of
                // it and rethrown below.
                m_error = std::current_exception();
            }
        }
        if (m_done || m_cancelled || m_error)
            loop.quit();
    });
    slices.start();
    loop.exec();
    slices.stop();

    if (m_error) {
        discard();
        std::rethrow_exception(m_error);
    }
    // A cancel that arrives during the last step comes too late: the output is already closed, and
    // the run counts as complete.
    if (m_cancelled && !m_done) {
        discard();
        return false;
    }
    return true;
}

void PrintJob::step()
{
    QElapsedTimer slice;
    slice.start();
    if (m_line < 0) {
        while (!m_source.prepare()) {
            if (slice.elapsed() >= SliceMs) {
                emit preparing(m_source.fraction());
                return;
            }
        }
        emit preparing(1.0);
        open();
        m_line = 0;
        m_lines = m_source.count();
        emit printing(1, 0, m_lines);
        // Returning before the first line lets the window show the new phase and take a cancel.
        return;
    }
    TextDevice &device = *m_target->device;
    while (m_line < m_lines) {
        device.writeLine(m_source.line(m_line++));
        m_target->check();
        // The clock is read only at multiples of 16 lines, so 40 lines can pause after 16 or 32.
        // At least one line is written per step, so the job always moves on.
        if (m_line % 16 == 0 && slice.elapsed() >= SliceMs)
            break;
    }
    emit printing(device.pages(), m_line, m_lines);
    if (m_line >= m_lines) {
        // May raise, so m_done is set and finished() emitted only after it. An empty source
        // arrives here without writing a line.
        close();
        m_done = true;
        emit finished();
    }
}

void PrintJob::open()
{
    m_target = std::make_unique<Target>(m_printer, m_font, m_color);
}

void PrintJob::close()
{
    // Taken first, because the device goes with the target. Ending the painter then completes the
    // file, which has to happen before its pages are counted.
    m_pages = m_target->device->pages();
    const bool ended = m_target->end();
    m_target.reset();
    if (toPdf(m_printer)) {
        // Qt's PDF output can come out short with no error: count what the file holds.
        const QString path = m_printer.outputFileName();
        const int written = pdfPageCount(path);
        if (written != m_pages) {
            QFile::remove(path);
            if (written < 0)
                throw plat::Error(QStringLiteral("The printout %1 is incomplete").arg(path));
            throw plat::Error(QStringLiteral("The printout %1 is incomplete: it holds %2 of %3 pages")
                                  .arg(path).arg(written).arg(m_pages));
        }
    }
    if (!ended || m_printer.printerState() == QPrinter::Error)
        throw plat::Error(QStringLiteral("Printer error on page %1").arg(m_pages));
}

// Ends a job that did not finish without handing it on: Qt cannot take back a started
// PDF, so its file is removed.
void PrintJob::discard()
{
    // There is no target before open() succeeds or after close() has let go of it, so the
    // destructor leaves a finished job's PDF in place.
    if (!m_target)
        return;
    if (m_target->active()) {
        // The abort comes before the painter ends, since ending it normally would complete the job
        // and hand it on.
        m_printer.abort();
        m_target->end();
    }
    m_target.reset();
    if (toPdf(m_printer) && !m_printer.outputFileName().isEmpty())
        QFile::remove(m_printer.outputFileName());
}

} // namespace doc
