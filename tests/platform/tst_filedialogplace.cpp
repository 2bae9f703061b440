// The file dialogs open at a size that shows every column whole, and keep the user's size.
#include "platform/Application.h"
#include "platform/FileDialogPlace.h"

#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

// Builds real dialogs on a temporary folder of three files and measures their detail view, then
// checks which size a later dialog gets. Every dialog comes from one helper, which applies the
// placement before the folder is set. The kept size outlives the dialog it came from, so the test
// that changes it is declared last and the column checks run on the untouched size.
class tst_FileDialogPlace : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void columnsShowWhole_data();
    void columnsShowWhole();
    void userSizeKeptForTheRun();

private:
    QTemporaryDir m_dir;
};

namespace {

// Returns void because QVERIFY leaves a failing function with a bare return.
void makeFile(const QString &path, qint64 size)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Sets the length without writing any content, so even the largest file needs no buffer of its
    // size.
    QVERIFY(file.resize(size));
}

std::unique_ptr<QFileDialog> dialogIn(const QString &folder, QFileDialog::AcceptMode mode)
{
    auto dialog = std::make_unique<QFileDialog>();
    // The column test looks up the tree view among the dialog's child widgets, which a native
    // dialog would not have.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(mode);
    dialog->setViewMode(QFileDialog::Detail);
    plat::placeFileDialog(*dialog);
    dialog->setDirectory(folder);
    return dialog;
}

} // namespace

void tst_FileDialogPlace::initTestCase()
{
    plat::initApplication();
    QVERIFY(m_dir.isValid());
    makeFile(m_dir.filePath("a-long-document-name-here.txt"), 3);
    makeFile(m_dir.filePath("letter.rtf"), 277000);
    // 1023 * 1024 * 1024 = 1,072,693,248 bytes, just under 1 GiB, which makes for a wide text in
    // the size column.
    makeFile(m_dir.filePath("archive.rtf"), 1023LL * 1024 * 1024);
}

void tst_FileDialogPlace::columnsShowWhole_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("open") << int(QFileDialog::AcceptOpen);
    QTest::newRow("save") << int(QFileDialog::AcceptSave);
}

// Name, size, type and date of every file fit their columns, and the columns fit the view.
void tst_FileDialogPlace::columnsShowWhole()
{
    QFETCH(int, mode);
    auto dialog = dialogIn(m_dir.path(), QFileDialog::AcceptMode(mode));
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    QVERIFY(view);
    // The model fills in the background; 3 is the number of files initTestCase made.
    QVERIFY(QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) == 3; }));
    QTest::qWait(50); // the folder's load finishes through the event loop

    const QHeaderView *header = view->header();
    int total = 0;
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 3; ++row) {
            const QModelIndex index = view->model()->index(row, column, view->rootIndex());
            QVERIFY2(header->sectionSize(column) >= view->sizeHintForIndex(index).width(),
                     qPrintable(index.data().toString() + " is cut short"));
        }
        total += header->sectionSize(column);
    }
    QVERIFY2(total <= view->viewport()->width(),
             qPrintable(QStringLiteral("%1 > %2").arg(total).arg(view->viewport()->width())));
}

void tst_FileDialogPlace::userSizeKeptForTheRun()
{
    QSize first;
    {
        // The inner scope destroys this dialog before the next is built, so the size cannot come
        // from a living window.
        auto dialog = dialogIn(m_dir.path(), QFileDialog::AcceptSave);
        first = dialog->size();
        dialog->resize(first + QSize(123, 45));
        plat::keepFileDialogPlace(*dialog);
    }
    QCOMPARE(dialogIn(m_dir.path(), QFileDialog::AcceptSave)->size(), first + QSize(123, 45));
    // The open dialog has a size of its own.
    QCOMPARE(dialogIn(m_dir.path(), QFileDialog::AcceptOpen)->size(), first);
}

QTEST_MAIN(tst_FileDialogPlace)
#include "tst_filedialogplace.moc"
