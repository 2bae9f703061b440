#pragma once

#include "main_window/Unit1.h"
#include "platform/Errors.h"
#include "tests/common/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Files in a fresh folder that is also the current directory while a test runs.
class Folder
{
public:
    Folder() : m_previous(QDir::currentPath()) { QDir::setCurrent(m_dir.path()); }
    ~Folder() { QDir::setCurrent(m_previous); }

    QString path(const QString &name) const { return m_dir.filePath(name); }

    QString write(const QString &name, const QByteArray &bytes) const
    {
        const QString full = path(name);
        QDir().mkpath(QFileInfo(full).absolutePath());
        QFile file(full);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the test file %s", qPrintable(full));
        return full;
    }

    // Every file in the folder and below, relative to it, sorted.
    QStringList files() const
    {
        QStringList names;
        collect(QDir(m_dir.path()), QString(), names);
        names.sort();
        return names;
    }

    QByteArray bytes(const QString &name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The plain text of a file the program wrote, as an editor reads it back, or a marker
    // when it is not RTF.
    QString savedText(const QString &name) const
    {
        if (!bytes(name).startsWith("{\\rtf"))
            return QStringLiteral("<not RTF>");
        plat::TRichEdit editor;
        editor.Lines().LoadFromFile(path(name));
        return editor.toPlainText();
    }

private:
    static void collect(const QDir &dir, const QString &prefix, QStringList &names)
    {
        for (const QFileInfo &info : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            if (info.isDir())
                collect(QDir(info.filePath()), prefix + info.fileName() + QLatin1Char('/'), names);
            else
                names << prefix + info.fileName();
        }
    }

    QTemporaryDir m_dir;
    QString m_previous;
};

// Runs a handler as the toolkit does: an error goes to the (scripted) error box.
template <typename F>
void handle(F &&handler)
{
    plat::guarded(std::forward<F>(handler));
}

inline void typeText(TForm1 *form, const QString &text)
{
    form->memo1->setFocus();
    QTest::keyClicks(form->memo1, text);
}
