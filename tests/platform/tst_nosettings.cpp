// No settings between runs: Qt's dialogs find nothing of an earlier run in the user's
// configuration folder and leave nothing there for a later one.
#include "platform/Application.h"

#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What an earlier run of a program that kept Qt's settings would have left.
const QByteArray Seeded = "[FileDialog]\n"
                          "history=file:///seeded/history\n"
                          "lastVisited=file:///tmp\n"
                          "[Qt]\n"
                          "customColors\\0=4294901760\n";

QStringList filesIn(const QString &folder)
{
    QStringList files;
    QDir dir(folder);
    for (const QFileInfo &info : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        files << info.fileName();
    return files;
}

} // namespace

class tst_NoSettings : public QObject
{
    Q_OBJECT
public:
    explicit tst_NoSettings(QString config) : m_config(std::move(config)) { }

private slots:
    void initTestCase() { plat::initApplication(); }
    void dialogsReadAndWriteNothing();

private:
    QString m_config;
};

void tst_NoSettings::dialogsReadAndWriteNothing()
{
    // Nothing read: the custom colours are the design's white and the file dialog knows no
    // folder or history of its own.
    QCOMPARE(QColorDialog::customColor(0), QColor(Qt::white));
    {
        QFileDialog files(nullptr, QString(), QDir::homePath());
        files.setOption(QFileDialog::DontUseNativeDialog);
        QVERIFY2(!files.history().contains(QStringLiteral("/seeded/history")), qPrintable(files.history().join(' ')));
        QColorDialog colours;
        QColorDialog::setCustomColor(1, Qt::blue); // what "Add to Custom Colors" does
        files.show();
        colours.show();
        QVERIFY(QTest::qWaitForWindowExposed(&colours));
    } // closing them is when Qt would write

    QCOMPARE(filesIn(m_config), QStringList{"QtProject.conf"});
    QFile file(QDir(m_config).filePath(QStringLiteral("QtProject.conf")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), Seeded);
}

int main(int argc, char **argv)
{
    QTemporaryDir config;
    if (!config.isValid())
        return 1;
    {
        QFile file(QDir(config.path()).filePath(QStringLiteral("QtProject.conf")));
        if (!file.open(QIODevice::WriteOnly) || file.write(Seeded) != Seeded.size())
            return 1;
    }
    // Before the application exists: Qt finds the configuration folder once.
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    tst_NoSettings test(config.path());
    return QTest::qExec(&test, argc, argv);
}

#include "tst_nosettings.moc"
