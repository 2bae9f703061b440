// Every file of the shared corpus loads, and its text matches what an independent reader
// showed for it, once whitespace and list markers are normalised.
#include "rtf/Rtf.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTextDocument>

namespace {

const QString corpusDir = QStringLiteral(VEMRA_SHARED_DIR "/rtf-corpus");

// Files whose text differs from both readers' text, and why.
const QHash<QString, QString> knownDifferences = {
    {QStringLiteral("jstrip-issue_63"), QStringLiteral("numbered item: our lists are bullets only, so its number stays as text")},
    {QStringLiteral("pandoc-list_legacy"), QStringLiteral("numbered items: their numbers stay as text")},
    {QStringLiteral("pandoc-writer"), QStringLiteral("numbered items: their numbers stay as text")},
    {QStringLiteral("lo-fdo72031"), QStringLiteral("a Symbol-font glyph is read as its Unicode character (circled plus)")},
    {QStringLiteral("rtfde-surrogate_pairs"), QStringLiteral("unpaired surrogates are shown as U+FFFD, not dropped")},
    {QStringLiteral("rtfpipe-RtfParserTest_fail_3"), QStringLiteral("truncated file: we keep its last character, an ellipsis")},
    {QStringLiteral("tika-testRTFHyperlinkAndStyles"), QStringLiteral("\\'94 is a closing quote in 1252; one reader shows U+FFFD, the other the field code")},
};

// Reduces text to what can be compared between readers: runs of whitespace and line breaks become
// one space, with none at either end. A bullet, a space, "a", a line break and "b" come out as "a
// b".
QString normalised(QString text)
{
    QString out;
    out.reserve(text.size());
    // Whitespace is only remembered here and written before the next kept character, so trailing
    // whitespace never reaches the result.
    bool space = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // List markers: ours are drawn by the list, the other readers wrote them as text.
        if (u == 0x2022 || u == 0xF0B7 || u == 0x00B7 || u == 0x25CF || u == 0x25E6
            || u == 0x25AA)
            continue;
        // Invisible formatting characters.
        if (u == 0x00AD || u == 0x200B || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E)
            || u == 0xFEFF)
            continue;
        if (c.isSpace() || u == 0x2028 || u == 0x2029) {
            space = true;
            continue;
        }
        // The test for an empty result drops leading whitespace, including the gap left after a
        // removed list marker.
        if (space && !out.isEmpty())
            out.append(u' ');
        space = false;
        out.append(c);
    }
    return out;
}

// Tells through ok whether the file could be opened, so that an absent expected text is told apart
// from one that is there but empty.
QString readText(const QString &path, bool *ok)
{
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

} // namespace

class TestRtfCorpus : public QObject
{
    Q_OBJECT

private slots:
    void corpusFile_data()
    {
        QTest::addColumn<QString>("name");
        const QStringList files = QDir(corpusDir).entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name);
        // Without this check a wrong corpus directory would give no rows and hide that nothing was
        // compared.
        QVERIFY2(!files.isEmpty(), qPrintable(corpusDir));
        for (const QString &f : files) {
            // Cuts the four characters of ".rtf", so the row name matches the keys of
            // knownDifferences and the stems of the expected files.
            const QString name = f.chopped(4);
            QTest::newRow(qPrintable(name)) << name;
        }
    }

    void corpusFile()
    {
        QFETCH(QString, name);
        QFile file(corpusDir + u'/' + name + QStringLiteral(".rtf"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray data = file.readAll();
        QTextDocument document;
        // What is not accepted as RTF is read as plain text, so a corpus file that only bears the
        // suffix still has text to compare.
        if (!rtf::readRtf(data, &document))
            rtf::readPlainText(data, &document);
        // Pictures and comments are object characters, no text of the file's.
        const QString ours = normalised(document.toPlainText().remove(QChar::ObjectReplacementCharacter));

        // Holds none, one or two reference texts. Agreement with one of them is enough, since the
        // readers may differ from each other.
        QStringList theirs;
        for (const QString &suffix : {QStringLiteral(".txt"), QStringLiteral(".abw.txt")}) {
            bool ok = false;
            const QString text = readText(corpusDir + QStringLiteral("/expected/") + name + suffix, &ok);
            if (ok)
                theirs << normalised(text);
        }
        if (theirs.isEmpty())
            QSKIP("no reader's text to compare with");
        const auto known = knownDifferences.constFind(name);
        // This applies to the next check, which must stay the QVERIFY at the end. If a listed file
        // starts to match, Qt Test reports an unexpected pass, which counts as a failure, so the
        // entry then has to be removed.
        if (known != knownDifferences.constEnd())
            QEXPECT_FAIL("", qPrintable(known.value()), Continue);
        if (!theirs.contains(ours)) {
            for (const QString &t : theirs) {
                // Walks to the first differing character, or to the end of the shorter text when
                // one is a prefix of the other.
                qsizetype at = 0;
                while (at < ours.size() && at < t.size() && ours[at] == t[at])
                    ++at;
                // Starts 40 characters before the difference for context, but not before the text:
                // a difference at 100 prints from 60, one at 10 prints from 0.
                const qsizetype from = std::max<qsizetype>(0, at - 40);
                qInfo().noquote() << "differs at" << at << "ours:" << ours.mid(from, 120)
                                  << "theirs:" << t.mid(from, 120);
            }
        }
        QVERIFY(theirs.contains(ours));
    }
};

QTEST_MAIN(TestRtfCorpus)
#include "tst_rtfcorpus.moc"
