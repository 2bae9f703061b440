/*
 * Checks how a document's name, title, save target and untitled status follow from the way the
 * state was made: new, read, given as an argument or saved under a name. A table row picks one of
 * these ways and its path; the test builds the state from them and compares the four derived
 * values. NamePartOf is checked apart from that, because paths come with either kind of slash. No
 * application object exists, so the code tested here has to do without one.
 */
#include "document/DocumentState.h"

#include <QDir>
#include <QTest>

class TestDocumentState : public QObject
{
    Q_OBJECT
private slots:
    void namePart_data();
    void namePart();
    void states_data();
    void states();
};

void TestDocumentState::namePart_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("backslashes") << "C:\\Docs\\letter.rtf" << "letter.rtf";
    QTest::newRow("slashes") << "/home/ann/letter.rtf" << "letter.rtf";
    QTest::newRow("slash after a backslash") << "C:\\Docs/sub/letter.rtf" << "letter.rtf";
    QTest::newRow("backslash after a slash") << "/home/ann\\letter.rtf" << "letter.rtf";
    QTest::newRow("no separator") << "notes.txt" << "notes.txt";
    // Nothing follows the last separator, so the name is empty; the folder before it is not taken
    // instead.
    QTest::newRow("ends with a separator") << "C:\\Docs\\" << "";
    QTest::newRow("empty") << "" << "";
}

void TestDocumentState::namePart()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QCOMPARE(NamePartOf(path), name);
}

void TestDocumentState::states_data()
{
    // Relative inputs are expected to be completed with this folder: "letter.rtf" must be saved to
    // here + "/letter.rtf".
    const QString here = QDir::currentPath();
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("saveTarget");
    QTest::addColumn<bool>("untitled");
    QTest::newRow("new") << "new" << "" << "untitled" << "untitled" << true;
    QTest::newRow("read from a full path") << "read" << "/home/ann/letter.rtf" << "letter.rtf"
                                           << "/home/ann/letter.rtf" << false;
    QTest::newRow("read from a bare name is taken against the current folder")
        << "read" << "letter.rtf" << "letter.rtf" << here + "/letter.rtf" << false;
    QTest::newRow("argument before its read keeps the whole path as name")
        << "argument" << "sub/new.rtf" << "sub/new.rtf" << here + "/sub/new.rtf" << false;
    QTest::newRow("saved as, named without the appended extension")
        << "saved as" << "/home/ann/memo" << "memo" << "/home/ann/memo.rtf" << false;
    // The name alone decides: "untitled" counts as new even though a full path to untitled.rtf is
    // known.
    QTest::newRow("saved under the new document's name still counts as new")
        << "saved as" << "/home/ann/untitled" << "untitled" << "/home/ann/untitled.rtf" << true;
    QTest::newRow("the name's case matters") << "read" << "/home/ann/Untitled" << "Untitled"
                                             << "/home/ann/Untitled" << false;
}

void TestDocumentState::states()
{
    QFETCH(QString, how);
    QFETCH(QString, given);
    QFETCH(QString, name);
    QFETCH(QString, saveTarget);
    QFETCH(bool, untitled);
    // "new" matches no branch below, so its row checks the default-constructed state.
    DocumentState state;
    if (how == QLatin1String("read"))
        state = DocumentState::readFrom(given);
    else if (how == QLatin1String("argument"))
        state = DocumentState::argument(given);
    else if (how == QLatin1String("saved as"))
        state = DocumentState::savedAs(given, given + QStringLiteral(".rtf"));
    QCOMPARE(state.name(), name);
    QCOMPARE(state.saveTarget(), saveTarget);
    QCOMPARE(state.isUntitled(), untitled);
    QCOMPARE(state.title(), name + QStringLiteral(" - Vemra Revo"));
}

QTEST_APPLESS_MAIN(TestDocumentState)
#include "tst_documentstate.moc"
