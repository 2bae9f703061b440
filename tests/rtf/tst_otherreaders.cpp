// The shared corpus's files with pictures, links, fields and notes, read and saved as the
// editor does, read back by LibreOffice: the same pictures (by their bytes), link targets,
// fields, note texts, headers, footers and information as LibreOffice reads of the original.
// One run of scripts/other_readers.py reads all the files.
#include "rtf/Rtf.h"

#include "CorpusDescriptions.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

namespace {

const QString corpusDir = QStringLiteral(VEMRA_SHARED_DIR "/rtf-corpus");

// The things compared: those this editor keeps (tables are another matter).
const QStringList Kinds = {"picture", "link", "field", "footnote", "endnote", "comment", "header", "footer", "info"};

QStringList keptLines(const QStringList &lines)
{
    QStringList out;
    for (const QString &line : lines)
        for (const QString &kind : Kinds)
            if (line.startsWith(kind + u' ') || line.startsWith(kind + u':'))
                out << line;
    return out;
}

} // namespace

class TestOtherReaders : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readBackByLibreOffice_data();
    void readBackByLibreOffice();

private:
    QTemporaryDir m_saved;
    QStringList m_files;
    QHash<QString, QStringList> m_read; // by path: what LibreOffice read
};

void TestOtherReaders::initTestCase()
{
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty(),
             "LibreOffice (soffice) is not installed: scripts/setup.sh installs libreoffice-writer-nogui");
    QString error;
    const QList<corpus::Described> all =
        corpus::readDescriptions(QStringLiteral(VEMRA_SOURCE_DIR "/tests/rtf/data/corpus-objects.txt"), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QStringList paths;
    rtf::ReadOptions options;
    options.baseFormat.setFontFamilies({QStringLiteral("Arial")});
    options.baseFormat.setFontPointSize(12);
    for (const corpus::Described &d : all) {
        const bool wanted = std::any_of(d.lines.begin(), d.lines.end(), [](const corpus::Line &l) {
            return QStringList{"picture", "link", "field", "footnote", "endnote"}.contains(l.keyword);
        });
        if (!wanted)
            continue;
        QFile in(corpusDir + u'/' + d.file);
        QVERIFY2(in.open(QIODevice::ReadOnly), qPrintable(in.fileName()));
        QTextDocument document;
        QVERIFY(rtf::readRtf(in.readAll(), &document, options));
        QFile out(m_saved.filePath(d.file));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(rtf::writeRtf(&document));
        out.close();
        m_files << d.file;
        paths << in.fileName() << out.fileName();
    }
    QVERIFY(!m_files.isEmpty());
    QProcess readers;
    readers.start(QStringLiteral("python3"), QStringList{QStringLiteral(VEMRA_SOURCE_DIR "/scripts/other_readers.py"),
                                                        QStringLiteral("--readers"), QStringLiteral("libreoffice")}
                                                 + paths);
    QVERIFY2(readers.waitForStarted(), "python3 is not installed");
    QVERIFY(readers.waitForFinished(10 * 60 * 1000));
    QCOMPARE(readers.exitCode(), 0);
    QString path;
    for (const QString &line : QString::fromUtf8(readers.readAllStandardOutput()).split(u'\n')) {
        if (line.startsWith(QLatin1String("# ")))
            path = line.mid(2);
        else if (!line.startsWith(QLatin1String("== ")) && !path.isEmpty() && !line.isEmpty())
            m_read[path] << line;
    }
}

void TestOtherReaders::readBackByLibreOffice_data()
{
    QTest::addColumn<QString>("file");
    for (const QString &f : m_files)
        QTest::newRow(qPrintable(f)) << f;
}

void TestOtherReaders::readBackByLibreOffice()
{
    QFETCH(QString, file);
    const QStringList original = m_read.value(corpusDir + u'/' + file);
    const QStringList saved = keptLines(m_read.value(m_saved.filePath(file)));
    QVERIFY2(!saved.isEmpty(), "LibreOffice read nothing of the saved file");
    if (original.size() == 1 && original.first().startsWith(QLatin1String("error:"))) {
        // LibreOffice cannot load the original (pandoc-image: a bare \bin before hex data);
        // the saved file it reads, with the picture.
        QVERIFY2(saved.first().startsWith(QLatin1String("picture 1:")), qPrintable(saved.join(u'\n')));
        return;
    }
    QCOMPARE(saved.join(u'\n'), keptLines(original).join(u'\n'));
}

QTEST_MAIN(TestOtherReaders)
#include "tst_otherreaders.moc"
