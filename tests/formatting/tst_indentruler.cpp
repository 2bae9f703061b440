#include "FormFixture.h"
#include "Indents.h"

#include "platform/Application.h"

class TestIndentRuler : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { plat::initApplication(); }
    void init() { QVERIFY(f.open()); }
    void cleanup() { f.close(); }

    void dragAndDrop();
    void leftBound_data();
    void leftBound();
    void noRightBound();
    void dragWithAnotherButton();
    void widerWindowMeasuresFromTheNewEnd();

private:
    FormFixture f;
    Indents indents() const;
    void selectionChange(); // caret away and back, as a user's click would do
    QList<int> places() const;
    plat::TArrowMarker *marker(const QString &name) const;
};

Indents TestIndentRuler::indents() const
{
    return indentsOf(f.memo());
}

void TestIndentRuler::selectionChange()
{
    const int at = f.memo()->SelStart();
    f.memo()->setSelStart(f.memo()->LineIndex(2));
    f.memo()->setSelStart(at);
}

QList<int> TestIndentRuler::places() const
{
    return {f.form->Label1->Left(), f.form->Label2->Left(), f.form->Label5->Left()};
}

plat::TArrowMarker *TestIndentRuler::marker(const QString &name) const
{
    return f.form->findChild<plat::TArrowMarker *>(name);
}

void TestIndentRuler::dragAndDrop()
{
    plat::TArrowMarker *first = f.form->Label1;
    plat::TArrowMarker *left = f.form->Label2;
    plat::TArrowMarker *right = f.form->Label5;
    f.memo()->setSelStart(f.memo()->LineIndex(1));
    f.form->MarkerGrabOffset = 0; // the first press sets it

    QTest::mousePress(first, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(f.form->MarkerGrabOffset, 5);
    QTest::mouseMove(first, QPoint(16, 5)); // the pointer left the marker: it still follows
    QTest::mouseMove(first, QPoint(5, 5));
    QTest::mouseRelease(first, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(first->Left(), 13);
    QCOMPARE(indents(), (Indents{9, -9, 0}));

    QTest::mousePress(left, Qt::LeftButton, {}, QPoint(3, 5));
    QTest::mouseMove(left, QPoint(30, 5));
    QTest::mouseRelease(left, Qt::LeftButton, {}, QPoint(30, 5));
    QCOMPARE(left->Left(), 27);
    QTest::mousePress(right, Qt::LeftButton, {}, QPoint(3, 5));
    QTest::mouseMove(right, QPoint(-40, 5));
    QTest::mouseRelease(right, Qt::LeftButton, {}, QPoint(-40, 5));
    QCOMPARE(right->Left(), 542);
    const Indents dropped{9, 10, 34};
    QCOMPARE(indents(), dropped);
    QCOMPARE(f.form->MarkerDragging, 0);

    // Only the paragraph under the caret changed; coming back shows the same indents.
    f.memo()->setSelStart(f.memo()->LineIndex(2));
    QCOMPARE(indents(), (Indents{0, 0, 0}));
    QCOMPARE(places(), (QList<int>{2, 2, 587}));
    f.memo()->setSelStart(f.memo()->LineIndex(1));
    QCOMPARE(indents(), dropped);
    QCOMPARE(places(), (QList<int>{14, 27, 542}));
    f.form->ApplyRulerAndSyncBar();
    QCOMPARE(indents(), dropped);
}

void TestIndentRuler::leftBound_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("first-line marker") << "Label1";
    QTest::newRow("left marker") << "Label2";
    QTest::newRow("right marker") << "Label5";
}

void TestIndentRuler::leftBound()
{
    QFETCH(QString, name);
    plat::TArrowMarker *m = marker(name);
    QTest::mousePress(m, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(m, QPoint(-700, 5));
    QCOMPARE(m->Left(), 2);
    QTest::mouseMove(m, QPoint(-3, 5));
    QCOMPARE(m->Left(), 2);
    QTest::mouseRelease(m, Qt::LeftButton, {}, QPoint(-3, 5));
    QCOMPARE(m->Left(), 2);
}

// A marker may pass the strip's right end, and the markers keep no order among themselves.
void TestIndentRuler::noRightBound()
{
    plat::TArrowMarker *first = f.form->Label1;
    plat::TArrowMarker *right = f.form->Label5;
    QTest::mousePress(right, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(right, QPoint(105, 5));
    QTest::mouseRelease(right, Qt::LeftButton, {}, QPoint(105, 5));
    QCOMPARE(right->Left(), 687);
    QTest::mousePress(first, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(first, QPoint(703, 5));
    QTest::mouseRelease(first, Qt::LeftButton, {}, QPoint(703, 5));
    QCOMPARE(first->Left(), 700);
    QCOMPARE(indents().first, 524);
    QCOMPARE(indents().left, -524);
}

// Without capture the marker follows only while the pointer is over it, a release elsewhere
// is lost, and the next marker the pointer passes over follows it until a release.
void TestIndentRuler::dragWithAnotherButton()
{
    plat::TArrowMarker *first = f.form->Label1;
    plat::TArrowMarker *right = f.form->Label5;
    setIndents(f.memo(), {0, 0, 7});
    selectionChange();

    QTest::mousePress(right, Qt::RightButton, {}, QPoint(5, 5));
    QTest::mouseMove(right, QPoint(8, 5)); // over it: follows
    QCOMPARE(right->Left(), 581);
    QTest::mouseMove(right, QPoint(200, 5)); // off it: Qt still reports it here, no effect
    QCOMPARE(right->Left(), 581);
    QTest::mouseRelease(right, Qt::RightButton, {}, QPoint(200, 5)); // lost
    QCOMPARE(f.form->MarkerDragging, 1);
    QCOMPARE(indents(), (Indents{0, 0, 7}));

    QTest::mouseMove(first, QPoint(9, 5)); // no button held, over another marker
    QCOMPARE(first->Left(), 6);
    QTest::mousePress(first, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(first, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(f.form->MarkerDragging, 0);
    QCOMPARE(indents().first, 3);
    QTest::mouseMove(first, QPoint(9, 5));
    QCOMPARE(first->Left(), 6); // idle again
}

// The right marker keeps its pixel place; the next apply measures it from the new right end.
void TestIndentRuler::widerWindowMeasuresFromTheNewEnd()
{
    setIndents(f.memo(), {0, 0, 7});
    selectionChange();
    QCOMPARE(f.form->Label5->Left(), 578);
    f.form->resize(f.form->width() + 40, f.form->height());
    QTRY_COMPARE(f.form->CoolBar1->contentsRect().width(), 641);
    QCOMPARE(f.form->Label5->Left(), 578);
    f.form->ApplyRulerAndSyncBar();
    QCOMPARE(indents(), (Indents{0, 0, 37}));
}

QTEST_MAIN(TestIndentRuler)
#include "tst_indentruler.moc"
