/*
 * Lets tests read, write and compare the three indents of the current paragraph as one value,
 * usable as a test data column.
 */
#pragma once

#include "platform/RichEdit.h"

#include <QMetaType>
#include <QTest>

// A paragraph's three indents in points, for comparing in one go.
struct Indents
{
    int first, left, right;
    bool operator==(const Indents &) const = default;
};
Q_DECLARE_METATYPE(Indents)

inline char *toString(const Indents &i)
{
    // Gives a failed comparison readable values: first 10, left 20, right 0 prints as 10/20/0.
    return QTest::toString(QStringLiteral("%1/%2/%3").arg(i.first).arg(i.left).arg(i.right));
}

inline Indents indentsOf(plat::TRichEdit *memo)
{
    plat::TParaAttributes &p = memo->Paragraph();
    return {p.FirstIndent(), p.LeftIndent(), p.RightIndent()};
}

inline void setIndents(plat::TRichEdit *memo, const Indents &i)
{
    plat::TParaAttributes &p = memo->Paragraph();
    p.setFirstIndent(i.first);
    p.setLeftIndent(i.left);
    p.setRightIndent(i.right);
}
