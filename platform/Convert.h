#pragma once

#include <QString>

namespace plat {

// The platform's text-to-integer conversion: an optional sign and decimal digits, nothing
// else. Raises Error "'<text>' is not a valid integer value" for any other text, the empty
// one included, and for numbers beyond the range of int.
int StrToInt(const QString &text);

} // namespace plat
