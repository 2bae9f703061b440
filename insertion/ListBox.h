#pragma once

#include <QListWidget>

namespace insertion {

// A list box of text entries with one fixed item height, single selection and no sorting.
// With columns set, the entries fill each column from top to bottom and the list scrolls
// sideways; every column is that fraction of the inner width.
class TListBox : public QListWidget
{
    Q_OBJECT
public:
    explicit TListBox(int itemHeight, QWidget *parent = nullptr);

    // The index of the selected entry, or -1 (a current entry that is not selected counts
    // as none, as the focus frame alone selects nothing).
    int ItemIndex() const;
    void setColumns(int columns);
    int Columns() const { return m_columns; }
    int ItemHeight() const { return m_itemHeight; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateGrid();

    int m_itemHeight;
    int m_columns = 0;
};

} // namespace insertion
