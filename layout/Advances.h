#pragma once

// Advances of characters by font, for telling cheaply whether the word a line starts with is
// longer than the line.

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QString>

#include <array>
#include <memory>
#include <vector>

namespace textlayout {

// Advances of the characters of one font, the first 128 kept once measured.
class Advances
{
public:
    explicit Advances(const QFont &font);
    qreal of(QChar c) const;

private:
    QFontMetricsF m_metrics;
    mutable std::array<qreal, 128> m_ascii;
};

// The advance tables of the fonts a layout met. A table lives as long as its store, which
// never drops one: whoever reads a table holds the store (see WordProbe).
class AdvanceTables
{
public:
    // The table of the font, made the first time it is asked for.
    int indexOf(const QFont &font);
    const Advances &at(int index) const { return *m_tables[size_t(index)]; }
    int size() const { return int(m_tables.size()); }

private:
    std::vector<std::unique_ptr<Advances>> m_tables;
    QHash<QFont, int> m_index;
};

// A paragraph's text and its runs of one font each (from the start of each, with the index
// of its font's table).
struct WordProbe
{
    struct Run
    {
        int start;
        int table;
    };
    QString text;
    std::vector<Run> runs;
    std::shared_ptr<const AdvanceTables> tables; // the runs' tables, held as long as the probe

    // True when the word starting at start (after any spaces) is wider than width: such a
    // line is broken anywhere. The cost is bounded by the line, not by the word.
    bool longWordAt(int start, qreal width) const;
};

} // namespace textlayout
