// Spelling on the real X11 platform, as a new user meets it: a wrong word typed and one in
// the file are marked, a right click on each offers the right word, choosing it puts it in,
// and View > Check Spelling takes the marks away and brings them back.
#include "X11Session.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Wave
{
    int left, right, y; // a run of red under a word, in the window
};

bool reddish(quint32 c)
{
    return (c >> 16) > 180 && ((c >> 8) & 0xFF) < 110 && (c & 0xFF) < 110;
}

// The red waves the text shows, left to right along each line: below the menu bar, the two
// toolbars and the ruler (whose pictures have red in them), above the status bar.
QList<Wave> waves(const X11Session::Picture &p)
{
    QList<Wave> found;
    for (int y = 100; y < p.height - 30; ++y) {
        for (int x = 0; x < p.width; ++x) {
            if (!reddish(p.at(x, y)))
                continue;
            // A wave of another row already holds this pixel's column nearby.
            bool known = false;
            for (Wave &w : found) {
                if (std::abs(w.y - y) <= 4 && x >= w.left - 6 && x <= w.right + 6) {
                    w.left = std::min(w.left, x);
                    w.right = std::max(w.right, x);
                    known = true;
                    break;
                }
            }
            if (!known)
                found.append({x, x, y});
        }
    }
    std::sort(found.begin(), found.end(), [](const Wave &a, const Wave &b) {
        return a.y / 8 != b.y / 8 ? a.y < b.y : a.left < b.left;
    });
    return found;
}

} // namespace

class TestEndToEndSpelling : public QObject
{
    Q_OBJECT
private slots:
    void typeMarkCorrectOffAndOn();
};

void TestEndToEndSpelling::typeMarkCorrectOffAndOn()
{
    X11Session session;
    if (!session.start())
        QFAIL(qPrintable(QStringLiteral("no X server for the end-to-end test: ") + session.whyNot()));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("note.rtf"));
    // "Здесь ошибкка." in the file: XTEST types letters outside the keyboard's map by
    // changing the map for each, which a busy program can read back wrong.
    QVERIFY(writeFileBytes(path, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 \\u1047?\\u1076?\\u1077?\\u1089?\\u1100? "
                                 "\\u1086?\\u1096?\\u1080?\\u1073?\\u1082?\\u1082?\\u1072?.\\par}"));
    QVERIFY(session.launch(QStringLiteral(VEMRA_PROGRAM), {QStringLiteral("note.rtf")}, folder.path()));
    const X11Session::Window window = session.waitForCaption(QStringLiteral("note.rtf - Vemra Revo"));
    QVERIFY(window);
    QVERIFY(session.focus(window));
    QVERIFY(session.type(QStringLiteral("This sentense has a mistake. ")));

    QList<Wave> marked;
    QTRY_VERIFY_WITH_TIMEOUT((marked = waves(session.grab(window))).size() == 2, 30000);
    QVERIFY2(marked[0].right < marked[1].left, "the marks should lie under two words apart");

    // Right click on each word, the first suggestion: the Russian word first, so that the
    // English one stays where it was marked.
    for (int i : {1, 0}) {
        QVERIFY(session.click(window, (marked[i].left + marked[i].right) / 2, marked[i].y - 8, 3));
        QTest::qWait(500);
        QVERIFY(session.key(QStringLiteral("Down Return")));
        QTRY_COMPARE_WITH_TIMEOUT(waves(session.grab(window)).size(), qsizetype(i), 10000);
    }
    QVERIFY(session.key(QStringLiteral("ctrl+s")));
    QByteArray saved;
    QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                 saved = fileBytes(path);
                                 return saved.contains("This sentence has a mistake.");
                             }()),
                             10000);
    // "ошибка", as the writer spells Cyrillic letters.
    QVERIFY2(saved.contains("\\u1086\\'ee\\u1096\\'f8\\u1080\\'e8\\u1073\\'e1\\u1082\\'ea\\u1072\\'e0."),
             saved.constData());

    // A wrong word again, the caret moved off it: marked; View > Check Spelling off, then on.
    QVERIFY(session.type(QStringLiteral(" wrng ")));
    QTRY_COMPARE_WITH_TIMEOUT(waves(session.grab(window)).size(), qsizetype(1), 10000);
    const QString checkSpelling = QStringLiteral("F10 Right Right Right Down Down Return");
    QVERIFY(session.key(checkSpelling));
    QTRY_COMPARE_WITH_TIMEOUT(waves(session.grab(window)).size(), qsizetype(0), 10000);
    QVERIFY(session.key(checkSpelling));
    QTRY_COMPARE_WITH_TIMEOUT(waves(session.grab(window)).size(), qsizetype(1), 10000);
}

QTEST_MAIN(TestEndToEndSpelling)
#include "tst_e2e_spelling.moc"
