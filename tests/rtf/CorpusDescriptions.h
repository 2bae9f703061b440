// Reads the plain descriptions of the shared corpus in tests/rtf/data/ (corpus-tables.txt,
// corpus-objects.txt): the keyword of each line, its bare and quoted values and its KEY=VALUE
// fields, grouped by the corpus file they describe. The files' headers say what each keyword
// means.
#pragma once

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QList>
#include <QString>
#include <QStringList>

namespace corpus {

struct Line
{
    int number = 0;
    QString keyword;
    QStringList values;             // bare words and quoted strings, in order
    QHash<QString, QString> fields; // KEY=VALUE
};

struct Described
{
    QString file;
    QList<Line> lines;
};

// A quoted field is a JSON string: JSON's own reader decodes its escapes.
inline bool takeQuoted(const QString &text, qsizetype *at, QString *out)
{
    qsizetype end = *at + 1;
    while (end < text.size() && text[end] != u'"')
        end += text[end] == u'\\' ? 2 : 1;
    if (end >= text.size())
        return false;
    const QJsonDocument doc = QJsonDocument::fromJson('[' + text.mid(*at, end + 1 - *at).toUtf8() + ']');
    if (!doc.isArray() || !doc.array().at(0).isString())
        return false;
    *out = doc.array().at(0).toString();
    *at = end + 1;
    return true;
}

inline bool parseLine(const QString &text, Line *line)
{
    qsizetype at = text.indexOf(u' ');
    line->keyword = text.left(at);
    while (at >= 0 && at < text.size()) {
        if (text[at] != u' ')
            return false;
        ++at;
        QString value;
        if (at < text.size() && text[at] == u'"') {
            if (!takeQuoted(text, &at, &value))
                return false;
            line->values << value;
            continue;
        }
        qsizetype end = at;
        while (end < text.size() && text[end] != u' ' && text[end] != u'=' && text[end] != u'"')
            ++end;
        if (end < text.size() && text[end] == u'=') {
            const QString key = text.mid(at, end - at);
            at = end + 1;
            if (at < text.size() && text[at] == u'"') {
                if (!takeQuoted(text, &at, &value))
                    return false;
            } else {
                end = text.indexOf(u' ', at);
                value = text.mid(at, end < 0 ? -1 : end - at);
                at = end < 0 ? text.size() : end;
            }
            line->fields.insert(key, value);
        } else if (end < text.size() && text[end] == u'"') {
            return false;
        } else {
            line->values << text.mid(at, end - at);
            at = end;
        }
    }
    return !line->keyword.isEmpty();
}

// The descriptions of one data file; on a malformed line, *error names it and what was read
// before it is returned.
inline QList<Described> readDescriptions(const QString &path, QString *error)
{
    QList<Described> out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return out;
    }
    int number = 0;
    while (!file.atEnd()) {
        QString text = QString::fromUtf8(file.readLine());
        if (text.endsWith(u'\n'))
            text.chop(1);
        ++number;
        if (text.isEmpty() || text.startsWith(u'#'))
            continue;
        Line line;
        line.number = number;
        if (!parseLine(text, &line)) {
            *error = QStringLiteral("%1:%2: cannot read \"%3\"").arg(path).arg(number).arg(text);
            return out;
        }
        if (line.keyword == u"file") {
            out.append({line.values.value(0), {}});
            continue;
        }
        if (out.isEmpty()) {
            *error = QStringLiteral("%1:%2: a line before the first \"file\"").arg(path).arg(number);
            return out;
        }
        out.last().lines.append(line);
    }
    return out;
}

} // namespace corpus
