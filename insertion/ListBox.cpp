/*
 * A single-selection list whose rows share one fixed height and which can lay its items out in
 * columns. The delegate sets the row height, while updateGrid divides the inner width among the
 * columns and runs again after each resize and each change of the column count.
 */
#include "insertion/ListBox.h"

#include <QStyledItemDelegate>

namespace insertion {

namespace {

class FixedHeightDelegate : public QStyledItemDelegate
{
public:
    FixedHeightDelegate(int height, QObject *parent) : QStyledItemDelegate(parent), m_height(height) { }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), m_height);
    }

private:
    int m_height;
};

} // namespace

TListBox::TListBox(int itemHeight, QWidget *parent) : QListWidget(parent), m_itemHeight(itemHeight)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    setUniformItemSizes(true);
    setItemDelegate(new FixedHeightDelegate(itemHeight, this));
}

int TListBox::ItemIndex() const
{
    const QList<QListWidgetItem *> selected = selectedItems();
    // row() turns the item into its index; -1 stands for no selection.
    return selected.isEmpty() ? -1 : row(selected.constFirst());
}

void TListBox::setColumns(int columns)
{
    m_columns = columns;
    if (columns > 0) {
        setFlow(QListView::TopToBottom);
        setWrapping(true);
        setResizeMode(QListView::Adjust);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    } else {
        setFlow(QListView::TopToBottom);
        setWrapping(false);
    }
    updateGrid();
}

void TListBox::resizeEvent(QResizeEvent *event)
{
    QListWidget::resizeEvent(event);
    updateGrid();
}

void TListBox::updateGrid()
{
    if (m_columns <= 0) {
        // An empty size turns the grid off, so the delegate's size hint alone decides the item
        // size.
        setGridSize(QSize());
        return;
    }
    // The inner width leaves out the frame only: the sideways scroll bar takes height.
    const int width = qRound(contentsRect().width() / double(m_columns));
    const QSize grid(width, m_itemHeight);
    // Setting the grid makes the view lay its items out again, so a resize that leaves the column
    // width alone skips it.
    if (gridSize() != grid)
        setGridSize(grid);
}

} // namespace insertion
