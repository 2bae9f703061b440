#pragma once

#include <QString>

// The part of a path after its last backslash or slash; the whole path when it has neither.
QString NamePartOf(const QString &path);
