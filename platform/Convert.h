#pragma once

#include <QLocale>
#include <QString>
#include <QTime>

namespace plat {

// The platform's text-to-integer conversion: an optional sign and decimal digits, nothing
// else. Raises Error "'<text>' is not a valid integer value" for any other text, the empty
// one included, and for numbers beyond the range of int.
int StrToInt(const QString &text);

// The locale's long time format without its time-zone part: hours, minutes, seconds and the
// AM/PM marker where the locale uses one. The status line and the date/time picker share it.
QString LongTimeFormat(const QLocale &locale);
// A time format (QTime::toString's letters) without its zone part.
QString TimeFormatWithoutZone(const QString &format);
QString LongTimeText(const QTime &time, const QLocale &locale);

} // namespace plat
