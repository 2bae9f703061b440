// Reading plain text: the encoding rule, line breaks, and nothing dropped.
#include "rtf/Rtf.h"

#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// Gives one string per block, in document order. A QTextDocument has at least one block, so even
// an empty one gives a list holding one empty string.
QStringList blocks(const QTextDocument &doc)
{
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        out << b.text();
    return out;
}

} // namespace

class TestPlainText : public QObject
{
    Q_OBJECT

private slots:
    void read_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QStringList>("lines");

        // The one expected line is the single empty block an empty document has, not an empty
        // list.
        QTest::newRow("empty file") << QByteArray() << QStringList{QString()};
        QTest::newRow("ascii") << QByteArray("hello") << QStringList{"hello"};
        QTest::newRow("utf-8 with multi-byte sequences") << QByteArray("\xd0\x9f\xd1\x80\xd0\xb8 x")
                                                          << QStringList{"При x"};
        QTest::newRow("utf-8 byte-order mark") << QByteArray("\xef\xbb\xbf\xc3\xa9") << QStringList{"é"};
        // The size is given because the data holds zero bytes; without it QByteArray would stop at
        // the first of them.
        QTest::newRow("utf-16 little-endian") << QByteArray("\xff\xfe\x1f\x04\x0a\x00x\x00", 8)
                                              << QStringList{"П", "x"};
        QTest::newRow("utf-16 big-endian") << QByteArray("\xfe\xff\x04\x1f", 4) << QStringList{"П"};
        // After the mark, 78 00 is x; the lone 79 has no second byte and becomes U+FFFD rather
        // than being dropped.
        QTest::newRow("utf-16 odd last byte") << QByteArray("\xff\xfex\x00y", 5) << QStringList{"x\uFFFD"};
        QTest::newRow("invalid utf-8 is windows-1251") << QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2")
                                                       << QStringList{"Привет"};
        // C0 AF would be a slash spelt in two bytes, which UTF-8 forbids, so the whole input is
        // taken as windows-1251.
        QTest::newRow("overlong utf-8 is windows-1251") << QByteArray("\xc0\xaf") << QStringList{"АЇ"};
        QTest::newRow("encoded surrogate is windows-1251") << QByteArray("\xed\xa0\x80") << QStringList{QStringLiteral("н\u00a0\u0402")};
        QTest::newRow("windows-1251 punctuation") << QByteArray("\xab\xb9\xbb\x96") << QStringList{"«№»–"};
        QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b", ""};
        QTest::newRow("LF") << QByteArray("a\nb") << QStringList{"a", "b"};
        QTest::newRow("CR") << QByteArray("a\rb\r\rc") << QStringList{"a", "b", "", "c"};
        // Only CR followed by LF is one break. LF CR counts as two, hence the empty line between a
        // and b; CR LF LF is also two.
        QTest::newRow("mixed breaks") << QByteArray("a\n\rb\r\n\nc") << QStringList{"a", "", "b", "", "c"};
        QTest::newRow("NUL kept") << QByteArray("a\0b", 3) << QStringList{QStringLiteral("a") + QChar(0) + u'b'};
        QTest::newRow("html shows its markup") << QByteArray("<p>x</p>") << QStringList{"<p>x</p>"};
    }

    void read()
    {
        QFETCH(QByteArray, data);
        QFETCH(QStringList, lines);
        QTextDocument doc;
        // Text already in the document must be replaced, even by an empty file.
        doc.setPlainText(QStringLiteral("old"));
        rtf::readPlainText(data, &doc);
        QCOMPARE(blocks(doc), lines);
        // Loading must leave no undo step behind.
        QVERIFY(!doc.isUndoAvailable());
    }

    void textTakesTheBaseFormat()
    {
        rtf::ReadOptions options;
        options.baseFormat.setFontFamilies({QStringLiteral("Base")});
        options.baseFormat.setFontPointSize(9);
        QTextDocument doc;
        rtf::readPlainText("a\nb", &doc, options);
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
            QCOMPARE(b.charFormat().fontFamilies().toStringList(), QStringList{"Base"});
            // The block's own format and the format of its text are stored apart, so the family is
            // checked on the one and the size on the other.
            QCOMPARE(b.begin().fragment().charFormat().fontPointSize(), 9.0);
        }
    }
};

QTEST_MAIN(TestPlainText)
#include "tst_plaintext.moc"
