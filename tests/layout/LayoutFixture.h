#pragma once

#include "layout/DocumentLayout.h"

#include <QFont>
#include <QTextDocument>

#include <memory>

// A document laid out by the engine at the given page width, word wrap on, in the control's
// base font.
inline std::unique_ptr<QTextDocument> makeDocument(qreal width = 600)
{
    auto doc = std::make_unique<QTextDocument>();
    doc->setDefaultFont(QFont(QStringLiteral("Arial"), 12));
    doc->setDocumentLayout(new textlayout::DocumentLayout(doc.get()));
    doc->setPageSize(QSizeF(width, -1));
    return doc;
}

inline textlayout::DocumentLayout *layoutOf(const QTextDocument *doc)
{
    return qobject_cast<textlayout::DocumentLayout *>(doc->documentLayout());
}
