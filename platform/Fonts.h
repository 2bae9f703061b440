#pragma once

#include <QString>
#include <QStringList>

namespace plat {

// Every installed font family by the bare name the platform resolves, each once, sorted
// without regard to case. Qt tags a family with its foundry ("C059 [urw]") when two foundries
// provide it; such tags never reach the list, so they are never applied or saved.
QStringList fontFamilies();

// The family name without a trailing foundry tag: "C059 [UKWN]" gives "C059".
QString bareFamilyName(const QString &name);

// Sorts names without regard to case, keeping the first spelling of each name.
void sortNamesOnce(QStringList &names);

} // namespace plat
