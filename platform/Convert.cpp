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
        if (value > std::int64_t(INT_MAX) + 1)
            break;
    }
    if (negative)
        value = -value;
    if (!digits || i < text.size() || value > INT_MAX || value < INT_MIN)
        throw Error(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return int(value);
}

} // namespace plat
