#pragma once

#include <QString>

// The part of a path after its last backslash or slash; the whole path when it has neither.
QString NamePartOf(const QString &path);

// The path Save as writes for the path chosen in its dialog and the chosen type entry (1 text,
// 2 RTF): the chosen path itself when it ends in ".txt" or ".rtf", whichever the type; else
// the path with the type's ending. Files are RTF either way; the type only supplies an ending.
QString savePathFor(const QString &chosenPath, int filterIndex);

// Which document the window holds: the name its title shows and where Save writes it.
// A default-constructed state is a new document.
class DocumentState
{
public:
    // The name of a new document. A document saved under exactly this name counts as new.
    static const QString UntitledName;

    DocumentState() = default;

    // A document read from path (or about to be): named by the path's name part.
    static DocumentState readFrom(const QString &path);
    // A file given on the command line before it is read: until the read succeeds the whole
    // argument is the name, so a failed read still leaves Save a place to write.
    static DocumentState argument(const QString &path);
    // A document written to path by Save as, chosen in the dialog as chosenPath: named by
    // the chosen path's name part, without the extension the dialog's type appended.
    static DocumentState savedAs(const QString &chosenPath, const QString &path);
    // A document as a recovery copy recorded it: its name and its path (empty: none).
    static DocumentState recovered(const QString &name, const QString &path);

    const QString &name() const { return m_name; }
    // The full path of the file last read or written; empty for a new document.
    const QString &path() const { return m_path; }
    bool isUntitled() const { return m_name == UntitledName; }
    // Where Save writes: the full path, or the bare name when none is known.
    QString saveTarget() const { return m_path.isEmpty() ? m_name : m_path; }
    // The main window's caption for this document.
    QString title() const;

    bool operator==(const DocumentState &) const = default;

private:
    DocumentState(QString name, QString path) : m_name(std::move(name)), m_path(std::move(path)) {}

    QString m_name = UntitledName;
    QString m_path;
};
