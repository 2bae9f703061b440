/*
 * Checks the parts of the status line that need no window: building and caching its text,
 * formatting the time without a zone, reading memory figures, and deciding when to sample and when
 * to tick. Most tests are tables of inputs with the exact result expected. The sampler is given
 * its own clock and memory source, so seconds pass without waiting. The last test alone reads the
 * real machine, and so it checks ranges instead of values.
 */
#include "platform/Convert.h"
#include "status/StatusLine.h"
#include "status/StatusPace.h"

#include <QDateTime>
#include <QTest>

#include <functional>

using status::MemoryStatus;

class TestStatusLine : public QObject
{
    Q_OBJECT
private slots:
    void lineText_data();
    void lineText();
    void cachedLineFollowsEveryFigure();
    void formatWithoutZone_data();
    void formatWithoutZone();
    void longTime_data();
    void longTime();
    void memInfo_data();
    void memInfo();
    void memoryFigures_data();
    void memoryFigures();
    void samplerTakesClockAndMemoryOncePerSecond();
    void tickWait_data();
    void tickWait();
    void systemMemoryIsRead();
};

void TestStatusLine::lineText_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<int>("load");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("expected");
    QTest::newRow("typical") << "14:05:09" << 37 << 12 << 3 << 7
        << "Time:14:05:09 Memory load: 37 % Total strings: 12; String: 3; Column: 7     df";
    QTest::newRow("empty document") << "0:00:00 AM" << 0 << 0 << 1 << 1
        << "Time:0:00:00 AM Memory load: 0 % Total strings: 0; String: 1; Column: 1     df";
    // Digits are printed plainly in the status line, unlike the memory total of the About window,
    // which is grouped by locale.
    QTest::newRow("large numbers have no group separators") << "23:59:59" << 100 << 2500000
        << 1234567 << 10000
        << "Time:23:59:59 Memory load: 100 % Total strings: 2500000; String: 1234567; "
           "Column: 10000     df";
}

void TestStatusLine::lineText()
{
    QFETCH(QString, time);
    QFETCH(int, load);
    QFETCH(int, total);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(QString, expected);
    // The figures are given by position: time, load, total, line, column. Swapping two of the
    // integers would still compile.
    QCOMPARE(status::StatusLineText({time, load, total, line, column}), expected);
}

// The first call fills the cache, then one figure changes at a time while the others stay. If the
// cache left a figure out of its comparison, the step that changes it would return the old text.
void TestStatusLine::cachedLineFollowsEveryFigure()
{
    status::StatusLineCache cache;
    status::StatusFigures figures{QStringLiteral("14:05:09"), 37, 12, 3, 7};
    QCOMPARE(cache.text(figures), status::StatusLineText(figures));
    const QList<std::function<void(status::StatusFigures &)>> changes = {
        [](auto &f) { f.time = QStringLiteral("14:05:10"); }, [](auto &f) { ++f.memoryLoad; },
        [](auto &f) { ++f.totalLines; }, [](auto &f) { ++f.line; }, [](auto &f) { ++f.column; }};
    for (const auto &change : changes) {
        change(figures);
        QCOMPARE(cache.text(figures), status::StatusLineText(figures));
    }
}

// The zone goes together with what would be left dangling: the space beside it, its brackets, or
// one of the two spaces around it. In "HH:mm t ss" a single space remains.
void TestStatusLine::formatWithoutZone_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zone last") << "h:mm:ss AP t" << "h:mm:ss AP";
    QTest::newRow("zone first") << "t HH:mm:ss" << "HH:mm:ss";
    QTest::newRow("zone in brackets") << "H:mm:ss (t)" << "H:mm:ss";
    QTest::newRow("long zone name") << "HH:mm:ss tttt" << "HH:mm:ss";
    QTest::newRow("zone between") << "HH:mm t ss" << "HH:mm ss";
    // Letters between quotes are literal text, so the t of 'at' is not a zone.
    QTest::newRow("t inside quotes stays") << "HH 'at' mm:ss t" << "HH 'at' mm:ss";
    // Two quotes in a row stand for one quote character and open no quoted part, so the t that
    // follows is still removed.
    QTest::newRow("quoted quote") << "HH''mm t" << "HH''mm";
    QTest::newRow("no zone") << "HH:mm:ss" << "HH:mm:ss";
    QTest::newRow("only a zone") << "t" << "";
}

void TestStatusLine::formatWithoutZone()
{
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(plat::TimeFormatWithoutZone(format), expected);
}

void TestStatusLine::longTime_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("expected");
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    QTest::newRow("12-hour afternoon") << us << QTime(14, 5, 9) << "2:05:09 PM";
    QTest::newRow("12-hour midnight") << us << QTime(0, 0, 0) << "12:00:00 AM";
    QTest::newRow("24-hour") << de << QTime(14, 5, 9) << "14:05:09";
    QTest::newRow("24-hour early") << de << QTime(7, 3, 0) << "07:03:00";
    QTest::newRow("C locale") << QLocale::c() << QTime(14, 5, 9) << "14:05:09";
    // This locale's long format starts with the zone, so the removal has to work at the front as
    // well.
    QTest::newRow("zone first (Chinese)") << QLocale(QLocale::Chinese, QLocale::China)
                                          << QTime(14, 5, 9) << "14:05:09";
    QTest::newRow("marker first (Korean)") << QLocale(QLocale::Korean, QLocale::SouthKorea)
                                           << QTime(14, 5, 9) << "오후 2시 5분 9초";
}

void TestStatusLine::longTime()
{
    QFETCH(QLocale, locale);
    QFETCH(QTime, time);
    // Qt's long format names the zone; the line never shows it.
    QVERIFY(locale.timeFormat(QLocale::LongFormat).contains(u't'));
    QFETCH(QString, expected);
    QCOMPARE(plat::LongTimeText(time, locale), expected);
}

void TestStatusLine::memInfo_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<quint64>("total");
    QTest::addColumn<quint64>("available");
    QTest::addColumn<int>("load");
    // Available is 10080000 of 16000000 kB, so 5920000 are in use, which is 37 %.
    const QByteArray kernel = "MemTotal:       16000000 kB\n"
                              "MemFree:         2000000 kB\n"
                              "MemAvailable:   10080000 kB\n"
                              "Buffers:          500000 kB\n"
                              "Cached:          7000000 kB\n";
    QTest::newRow("current kernel") << kernel << 16000000ull * 1024 << 10080000ull * 1024 << 37;
    // Without MemAvailable the sum 100 + 50 + 150 = 300 kB stands in for it, leaving 700 of 1000
    // kB in use.
    QTest::newRow("no MemAvailable: free, buffers and cache")
        << QByteArray("MemTotal: 1000 kB\nMemFree: 100 kB\nBuffers: 50 kB\nCached: 150 kB\n")
        << 1000ull * 1024 << 300ull * 1024 << 70;
    QTest::newRow("keys in another order, no final newline")
        << QByteArray("MemAvailable: 250 kB\nSwapTotal: 9 kB\nMemTotal: 1000 kB")
        << 1000ull * 1024 << 250ull * 1024 << 75;
    // Keys must match in full. Matching by prefix would take 5 kB as the total.
    QTest::newRow("a key that only begins like MemTotal")
        << QByteArray("MemTotalX: 5 kB\nMemTotal: 400 kB\nMemAvailable: 400 kB\n")
        << 400ull * 1024 << 400ull * 1024 << 0;
    QTest::newRow("all in use") << QByteArray("MemTotal: 400 kB\nMemAvailable: 0 kB\n")
        << 400ull * 1024 << 0ull << 100;
    // The available figure is passed on as read, but the load stops at 0. Subtracting these
    // unsigned numbers directly would wrap round to a huge value.
    QTest::newRow("more available than total")
        << QByteArray("MemTotal: 400 kB\nMemAvailable: 900 kB\n") << 400ull * 1024
        << 900ull * 1024 << 0;
    // The figures in bytes are far beyond 32 bits, so the multiplication by 1024 has to be done in
    // 64.
    QTest::newRow("2 TB machine") << QByteArray("MemTotal: 2147483648 kB\nMemAvailable: 1073741824 kB\n")
        << 2147483648ull * 1024 << 1073741824ull * 1024 << 50;
    // QTestData takes a value just in its column's exact type, hence 0ull for the quint64 columns
    // and a plain 0 for the load. A total of 0 must give a load of 0 and not a division by zero.
    QTest::newRow("empty") << QByteArray() << 0ull << 0ull << 0;
    // Without a usable total the available figure is discarded too, so 5 kB comes out as 0.
    QTest::newRow("malformed total") << QByteArray("MemTotal: lots kB\nMemAvailable: 5 kB\n")
        << 0ull << 0ull << 0;
    QTest::newRow("negative total") << QByteArray("MemTotal: -5 kB\n") << 0ull << 0ull << 0;
    // The number itself fits in 64 bits but its product with 1024 does not, so it is treated as
    // unreadable instead of wrapping.
    QTest::newRow("total past any byte count")
        << QByteArray("MemTotal: 9223372036854775807 kB\nMemAvailable: 5 kB\n") << 0ull << 0ull << 0;
}

void TestStatusLine::memInfo()
{
    QFETCH(QByteArray, text);
    const MemoryStatus status = status::parseMemInfo(text);
    QFETCH(quint64, total);
    QFETCH(quint64, available);
    QFETCH(int, load);
    QCOMPARE(status.totalBytes, total);
    QCOMPARE(status.availableBytes, available);
    QCOMPARE(status.load(), load);
}

void TestStatusLine::memoryFigures_data()
{
    QTest::addColumn<quint64>("bytes");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("expected");
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("2 GB, comma") << 2147483648ull << us << "2,097,152 KB";
    QTest::newRow("512 MB machine") << 536281088ull << us << "523,712 KB";
    QTest::newRow("over 4 GB") << 34359738368ull << us << "33,554,432 KB";
    // 1536 bytes are exactly 1.5 KB and round up; one byte less rounds down.
    QTest::newRow("rounded to nearest") << 1536ull << us << "2 KB";
    QTest::newRow("rounded down") << 1535ull << us << "1 KB";
    QTest::newRow("nothing") << 0ull << us << "0 KB";
    QTest::newRow("German separator") << 2147483648ull << QLocale(QLocale::German, QLocale::Germany)
                                       << "2.097.152 KB";
}

void TestStatusLine::memoryFigures()
{
    QFETCH(quint64, bytes);
    QFETCH(QLocale, locale);
    QFETCH(QString, expected);
    QCOMPARE(status::TotalMemoryText(bytes, locale), expected);
    QCOMPARE(status::MemoryLoadText(0), QStringLiteral("0 %"));
    QCOMPARE(status::MemoryLoadText(37), QStringLiteral("37 %"));
}

void TestStatusLine::samplerTakesClockAndMemoryOncePerSecond()
{
    const qint64 start = QDateTime(QDate(2026, 12, 22), QTime(14, 5, 9)).toMSecsSinceEpoch();
    qint64 now = start;
    int reads = 0;
    // Both lambdas capture by reference, so changing now moves the sampler's clock and reads
    // counts its memory reads. Read number n leaves 1000 - 10n of 1000 available, a load of n %,
    // which tells which reading is being shown.
    status::StatusSampler sampler([&] { return now; },
                                  [&] {
                                      ++reads;
                                      return MemoryStatus{1000, 1000 - 10 * quint64(reads)};
                                  },
                                  QLocale::c());
    sampler.sample();
    QCOMPARE(sampler.timeText(), QStringLiteral("14:05:09"));
    QCOMPARE(sampler.memoryLoad(), 1);
    QCOMPARE(sampler.msToNextSecond(), 1000);
    // Still within the same second: the old figures stay and memory is not read again.
    now += 999;
    sampler.sample();
    QCOMPARE(reads, 1);
    QCOMPARE(sampler.timeText(), QStringLiteral("14:05:09"));
    QCOMPARE(sampler.msToNextSecond(), 1);
    now += 1; // the next second
    // Asked before sampling, so it still refers to the second sampled last, which has just run
    // out.
    QCOMPARE(sampler.msToNextSecond(), 0);
    sampler.sample();
    QCOMPARE(reads, 2);
    QCOMPARE(sampler.timeText(), QStringLiteral("14:05:10"));
    QCOMPARE(sampler.memoryLoad(), 2);
    // The sampler has to notice a different second, not just a later one. Otherwise the line would
    // stand still for an hour after the clock is set back.
    now -= 3600 * 1000; // the clock set back an hour
    sampler.sample();
    QCOMPARE(sampler.timeText(), QStringLiteral("13:05:10"));
    QCOMPARE(reads, 3);
}

void TestStatusLine::tickWait_data()
{
    QTest::addColumn<qint64>("sinceActivity");
    QTest::addColumn<qint64>("toNextSecond");
    // Once input has been quiet for QuietAfterMs, the wait is the time to the next second, held
    // between 1 and 1000 ms.
    QTest::addColumn<int>("wait"); // 0: a tick every frame
    QTest::newRow("input just now") << 0ll << 400ll << 0;
    QTest::newRow("still at work") << status::QuietAfterMs - 1 << 400ll << 0;
    QTest::newRow("quiet: to the next second") << status::QuietAfterMs << 400ll << 400;
    QTest::newRow("quiet, a second just begun") << 60000ll << 1000ll << 1000;
    QTest::newRow("quiet, a millisecond left") << 60000ll << 1ll << 1;
    // A wait of 0 would mean a tick every frame, so a second that is already due gives 1 instead.
    QTest::newRow("quiet, the second already here") << 60000ll << 0ll << 1;
    QTest::newRow("clock jumped ahead") << 60000ll << -3600000ll << 1;
    // An hour to the next second comes from a clock set back. The cap of 1000 ms keeps the line
    // from freezing until the old time returns.
    QTest::newRow("clock set back") << 60000ll << 3600000ll << 1000;
}

void TestStatusLine::tickWait()
{
    QFETCH(qint64, sinceActivity);
    QFETCH(qint64, toNextSecond);
    QFETCH(int, wait);
    QCOMPARE(status::statusTickWait(sinceActivity, toNextSecond), wait);
}

void TestStatusLine::systemMemoryIsRead()
{
    const MemoryStatus status = status::readMemoryStatus();
    QVERIFY(status.totalBytes > 0);
    QVERIFY(status.availableBytes <= status.totalBytes);
    QVERIFY(status.load() >= 0 && status.load() <= 100);
}

// Creates no application object, which these tests can do without because they open no window and
// run no event loop.
QTEST_APPLESS_MAIN(TestStatusLine)
#include "tst_statusline.moc"
