#pragma once

// What the editor control's tests share: an editor shown at a fixed size with some text.

#include "platform/Application.h"
#include "platform/Errors.h"
#include "platform/RichEdit.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryFile>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <functional>
#include <memory>

using plat::TRichEdit;

namespace richedit_test {

// A shown editor of a fixed size holding text (CR LF between paragraphs), laid out, with
// the given selection.
inline std::unique_ptr<TRichEdit> makeEditor(const QString &text, int selStart = 0, int selLength = 0,
                                             bool wrap = false)
{
    auto edit = std::make_unique<TRichEdit>();
    edit->setFixedSize(300, 200);
    edit->setWordWrap(wrap);
    edit->show();
    if (!QTest::qWaitForWindowExposed(edit.get()))
        qWarning("editor not exposed");
    edit->setSelText(text);
    edit->setModified(false);
    edit->finishLayout();
    edit->setSelStart(selStart);
    edit->setSelLength(selLength);
    return edit;
}

// A shown editor of the given width and 200 px high that read the RTF as from a file, laid
// out, the caret at the start.
inline std::unique_ptr<TRichEdit> rtfEditor(const QByteArray &rtf, bool wrap = true, int width = 300)
{
    auto edit = makeEditor("", 0, 0, wrap);
    edit->setFixedSize(width, 200);
    QTemporaryFile file;
    if (!file.open() || file.write(rtf) != rtf.size() || !file.flush())
        qWarning("cannot write the RTF");
    edit->Lines().LoadFromFile(file.fileName());
    edit->finishLayout();
    QApplication::processEvents();
    return edit;
}

inline QString words(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QStringLiteral("word%1").arg(i);
    return list.join(u' ');
}

// Whether an RTF file holds a table: the control lays tables out its own way, not as Qt's
// stock layout does, so comparisons with that layout leave such files out.
inline bool holdsTables(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll().contains("\\cell");
}

inline bool allLaidOut(const QTextDocument *doc)
{
    for (QTextBlock block = doc->firstBlock(); block.isValid(); block = block.next())
        if (block.layout()->lineCount() == 0)
            return false;
    return true;
}

inline QString errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const plat::Error &e) {
        return e.message();
    }
    return QString();
}

} // namespace richedit_test
