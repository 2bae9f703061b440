#include "rtf/Rtf.h"

#include "rtf/CodePage.h"
#include "rtf/DocumentScopes.h"

#include <QTextCursor>
#include <QTextDocument>

namespace rtf {

namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
// multiByte tells whether any sequence was longer than one byte.
bool isValidUtf8(QByteArrayView data, bool &multiByte)
{
    multiByte = false;
    const auto *p = reinterpret_cast<const unsigned char *>(data.data());
    const qsizetype n = data.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int length;
        char32_t min;
        char32_t code;
        if ((c & 0xE0) == 0xC0) {
            length = 2;
            min = 0x80;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3;
            min = 0x800;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4;
            min = 0x10000;
            code = c & 0x07;
        } else {
            return false;
        }
        if (i + length > n)
            return false;
        for (int k = 1; k < length; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (p[i + k] & 0x3F);
        }
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        multiByte = true;
        i += length;
    }
    return true;
}

QString decodeUtf16(QByteArrayView data, bool bigEndian)
{
    QString text;
    text.resize(data.size() / 2);
    const auto *p = reinterpret_cast<const unsigned char *>(data.data());
    for (qsizetype k = 0; k < text.size(); ++k) {
        const unsigned char a = p[2 * k];
        const unsigned char b = p[2 * k + 1];
        text[k] = QChar(bigEndian ? char16_t(a << 8 | b) : char16_t(b << 8 | a));
    }
    if (data.size() % 2)
        text.append(QChar(QChar::ReplacementCharacter)); // a stray last byte
    return text;
}

QString decode(QByteArrayView data)
{
    if (data.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(data.sliced(3));
    if (data.startsWith("\xFF\xFE"))
        return decodeUtf16(data.sliced(2), false);
    if (data.startsWith("\xFE\xFF"))
        return decodeUtf16(data.sliced(2), true);
    bool multiByte = false;
    if (isValidUtf8(data, multiByte) && multiByte)
        return QString::fromUtf8(data);
    const CodePage *page = CodePage::get(1251);
    QString text;
    text.resize(data.size());
    QChar *out = text.data();
    for (const char c : data)
        *out++ = QChar(page->toUnicode(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

void readPlainText(QByteArrayView data, QTextDocument *document, const ReadOptions &options)
{
    if (!document)
        return;
    const QString text = decode(data);
    const UndoOff undoOff(document);
    document->clear();
    QTextCursor cursor(document);
    const EditBlock block(cursor);
    cursor.setBlockCharFormat(options.baseFormat);
    // In one insertion: the document breaks the paragraphs at CR, LF and CR LF itself, as
    // it would within each line's text, and takes the text in at once rather than line by
    // line (a third of opening a large file went to the calls for each line).
    cursor.insertText(text, options.baseFormat);
}

} // namespace rtf
