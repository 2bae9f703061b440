/*
 * Turns text into integers and strips the time zone from time formats. The integer conversion
 * reports bad input by throwing Error and has no fallback value. The time functions build on each
 * other: the locale's long format is taken, its zone letters are cut out, and the time is written
 * with what remains.
 */
#include "platform/Convert.h"

#include "platform/Errors.h"

#include <climits>
#include <cstdint>

namespace plat {

int StrToInt(const QString &text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    std::int64_t value = 0;
    bool digits = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        digits = true;
        value = value * 10 + (c.unicode() - '0');
        // Stopping just past INT_MAX + 1 keeps the sum far from overflow, yet lets "-2147483648"
        // through. A longer number breaks off here with text left over, which the test below
        // rejects.
        if (value > std::int64_t(INT_MAX) + 1)
            break;
    }
    if (negative)
        value = -value;
    if (!digits || i < text.size() || value > INT_MAX || value < INT_MIN)
        throw Error(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return int(value);
}

QString TimeFormatWithoutZone(const QString &format)
{
    // Drops every run of the zone letter outside quoted text, with the blanks that set it
    // apart and the brackets around it: "h:mm:ss AP t" -> "h:mm:ss AP", "H:mm:ss (t)" ->
    // "H:mm:ss", "t HH:mm:ss" -> "HH:mm:ss".
    QString out;
    out.reserve(format.size());
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        // The quote itself is copied too. A doubled quote flips the state twice and so leaves it
        // unchanged.
        if (c == u'\'')
            quoted = !quoted;
        if (quoted || c != u't') {
            out += c;
            continue;
        }
        while (i + 1 < format.size() && format[i + 1] == u't')
            ++i;
        const bool bracketed = !out.isEmpty() && i + 1 < format.size()
            && ((out.back() == u'(' && format[i + 1] == u')')
                || (out.back() == u'[' && format[i + 1] == u']'));
        if (bracketed) {
            out.chop(1);
            ++i;
        }
        while (!out.isEmpty() && out.back().isSpace())
            out.chop(1);
        // With nothing kept so far, the blanks after the zone would lead the result, so they are
        // skipped.
        if (out.isEmpty())
            while (i + 1 < format.size() && format[i + 1].isSpace())
                ++i;
    }
    return out;
}

QString LongTimeFormat(const QLocale &locale)
{
    return TimeFormatWithoutZone(locale.timeFormat(QLocale::LongFormat));
}

QString LongTimeText(const QTime &time, const QLocale &locale)
{
    return locale.toString(time, LongTimeFormat(locale));
}

} // namespace plat
