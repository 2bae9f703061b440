#include "platform/FileDialogPlace.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QEvent>
#include <QLocale>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTreeView>

namespace plat {

namespace {

struct Place
{
    QSize size;
    QByteArray state;
};

Place &placeOf(const QFileDialog &dialog)
{
    static Place places[2];
    return places[dialog.acceptMode() == QFileDialog::AcceptSave ? 1 : 0];
}

enum Column { NameColumn, SizeColumn, TypeColumn, DateColumn };

// Widest texts the columns usually hold: a size just under a unit step, a long file type and
// a date with two-digit fields.
int sampleWidth(const QTreeView *view, Column column)
{
    const QFontMetrics fm = view->fontMetrics();
    const QLocale locale;
    QString sample;
    switch (column) {
    case NameColumn: sample = QString(32, QLatin1Char('n')); break;
    case SizeColumn: sample = locale.formattedDataSize(qint64(1023.9 * 1024 * 1024)); break;
    case TypeColumn: sample = QStringLiteral("plain text document"); break;
    case DateColumn:
        sample = locale.toString(QDateTime(QDate(2028, 12, 28), QTime(23, 58, 58)), QLocale::ShortFormat);
        break;
    }
    // Room for the cell's margins and, in the name column, its icon.
    const int padding = fm.averageCharWidth() * 2 + (column == NameColumn ? view->iconSize().width() + 8 : 0);
    return std::max(fm.horizontalAdvance(sample) + padding, view->header()->sectionSizeHint(column));
}

// Widens a column that the listed files' texts do not fit, so nothing is cut short; a column
// wider than its texts keeps its width.
void fitColumnsToContents(QTreeView *view)
{
    for (int column : {SizeColumn, TypeColumn, DateColumn}) {
        const int before = view->header()->sectionSize(column);
        view->resizeColumnToContents(column);
        if (view->header()->sectionSize(column) < before)
            view->header()->resizeSection(column, before);
    }
}

// The width at which the side bar shows its places' names whole.
int sideBarWidth(const QWidget *dialog)
{
    const auto *sideBar = dialog->findChild<QAbstractItemView *>(QStringLiteral("sidebar"));
    if (!sideBar || !sideBar->model())
        return 0;
    int width = 0;
    for (int row = 0; row < sideBar->model()->rowCount(); ++row)
        width = std::max(width, sideBar->sizeHintForIndex(sideBar->model()->index(row, 0)).width());
    return width + 2 * sideBar->frameWidth() + sideBar->fontMetrics().averageCharWidth();
}

// Widens the dialog when it is first shown, once its parts are laid out at its own size, until
// the list shows the given width; nor taller than most of the screen.
class WidenOnShow : public QObject
{
public:
    WidenOnShow(QTreeView *view, int listWidth, QObject *parent)
        : QObject(parent), m_view(view), m_listWidth(listWidth) { }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto *dialog = static_cast<QWidget *>(watched);
        // The list's own width lags behind until the splitter lays it out; the splitter's
        // share for it is already right.
        auto *splitter = dialog->findChild<QSplitter *>(QStringLiteral("splitter"));
        const QList<int> sizes = splitter ? splitter->sizes() : QList<int>();
        const int listNow = sizes.size() == 2 ? sizes[1] - 2 * m_view->frameWidth()
                                              : m_view->viewport()->width();
        const int sideNow = sizes.value(0);
        const int side = std::max(sideNow, sideBarWidth(dialog));
        int width = dialog->width() + std::max(0, m_listWidth - listNow) + side - sideNow;
        int height = std::max(dialog->height(), dialog->fontMetrics().height() * 30);
        if (const QScreen *screen = dialog->screen()) {
            const QRect available = screen->availableGeometry();
            width = std::min(width, std::max(dialog->width(), available.width() * 9 / 10));
            height = std::min(height, std::max(dialog->height(), available.height() * 9 / 10));
        }
        const int added = width - dialog->width();
        dialog->resize(width, height);
        if (sizes.size() == 2)
            splitter->setSizes({side, sizes[1] + added - (side - sideNow)});
        dialog->removeEventFilter(this);
        deleteLater();
        return false;
    }

private:
    QTreeView *m_view;
    int m_listWidth;
};

} // namespace

void placeFileDialog(QFileDialog &dialog)
{
    auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!view || !dialog.layout()) // a native dialog sizes itself
        return;
    if (auto *model = dialog.findChild<QFileSystemModel *>()) {
        QObject::connect(model, &QFileSystemModel::directoryLoaded, view,
                         [view] { fitColumnsToContents(view); });
    }
    const Place &kept = placeOf(dialog);
    if (kept.size.isValid()) {
        dialog.restoreState(kept.state);
        dialog.resize(kept.size);
        return;
    }
    int needed = view->verticalScrollBar()->sizeHint().width();
    for (Column column : {NameColumn, SizeColumn, TypeColumn, DateColumn}) {
        const int width = sampleWidth(view, column);
        view->header()->resizeSection(column, width);
        needed += width;
    }
    dialog.installEventFilter(new WidenOnShow(view, needed, &dialog));
}

void keepFileDialogPlace(const QFileDialog &dialog)
{
    Place &kept = placeOf(dialog);
    kept.size = dialog.size();
    kept.state = dialog.saveState();
}

} // namespace plat
