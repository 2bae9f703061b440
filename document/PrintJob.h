#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QPrinter;

namespace plat {
class TRichEdit;
}

namespace doc {

// The lines a print job prints, one after the other.
class PrintSource
{
public:
    virtual ~PrintSource() = default;
    // Does one slice of what must happen before the lines are known and returns true once
    // they are; fraction() tells how far it has come (0 to 1).
    virtual bool prepare() { return true; }
    virtual double fraction() const { return 1.0; }
    virtual int count() const = 0;
    virtual QString line(int index) const = 0;
};

class ListSource : public PrintSource
{
public:
    explicit ListSource(QStringList lines) : m_lines(std::move(lines)) { }
    int count() const override { return int(m_lines.size()); }
    QString line(int index) const override { return m_lines.at(index); }

private:
    QStringList m_lines;
};

// The editor's lines as displayed. A long document is laid out a slice at a time first,
// so that the window keeps answering while the line count becomes exact.
class EditorSource : public PrintSource
{
public:
    explicit EditorSource(plat::TRichEdit *edit) : m_edit(edit) { }
    bool prepare() override;
    double fraction() const override;
    int count() const override;
    QString line(int index) const override;

    static constexpr int SliceChars = 100000;

private:
    plat::TRichEdit *m_edit;
    int m_laidOutTo = 0;
    bool m_ready = false;
};

// Refuses a print or a printer set-up that cannot start: raises plat::Error with
// "Printing in progress" or "There is no default printer currently selected".
void checkPrinterFree(const QPrinter &printer);

// The number of pages a PDF file written by Qt says it holds; -1 when the file is missing,
// cut short or not such a file.
int pdfPageCount(const QString &path);

// One print job: the source's lines written to the printer through a TextDevice in one
// font and colour. It runs in an event loop of its own, a short slice of work at a time,
// so the window repaints and the job can be cancelled.
class PrintJob : public QObject
{
    Q_OBJECT
public:
    PrintJob(QPrinter &printer, PrintSource &source, const QFont &font, const QColor &color,
             QObject *parent = nullptr);
    ~PrintJob() override;

    // Returns true when the whole document went to the printer, false when the job was
    // cancelled (then nothing is sent and a PDF file is not left behind). Raises plat::Error
    // when the printer fails or its output comes out incomplete.
    bool run();
    int pages() const { return m_pages; }
    static bool running();

    static constexpr int SliceMs = 30;

public slots:
    void cancel();

signals:
    void preparing(double fraction);
    void printing(int page, int line, int lines);
    void finished();

private:
    class Target;
    void step();
    void open();
    void close();
    void discard();

    QPrinter &m_printer;
    PrintSource &m_source;
    QFont m_font;
    QColor m_color;
    std::unique_ptr<Target> m_target;
    int m_line = -1; // -1 while preparing
    int m_lines = 0;
    int m_pages = 0;
    bool m_cancelled = false;
    bool m_done = false;
    std::exception_ptr m_error;
};

} // namespace doc
