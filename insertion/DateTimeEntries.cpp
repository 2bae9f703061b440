/*
 * Builds the picker's list by cutting a date string at places counted from its end, without
 * parsing or checking it. dateString and timeString make strings to start from; dateTimeEntries
 * cuts the date through datePieces and monthName and passes the time on untouched. Lengths are
 * kept from going below zero, so a short date gives short pieces.
 */
#include "insertion/DateTimeEntries.h"

#include "platform/Convert.h"

namespace insertion {

namespace {

// The characters of s from position from (negative counts as 0) on, at most n of them.
QString piece(const QString &s, qsizetype from, qsizetype n)
{
    // A start before the text shortens the piece by as much: for a 6-character date the month is
    // asked for as 2 characters from -1 and becomes the 1 character at 0.
    if (from < 0) {
        n += from;
        from = 0;
    }
    return n > 0 ? s.mid(from, n) : QString();
}

} // namespace

DatePieces datePieces(const QString &date)
{
    const qsizetype n = date.size();
    DatePieces p;
    p.day = date.left(qMax<qsizetype>(0, n - 8));
    p.month = piece(date, n - 7, 2);
    p.year = date.right(4);
    p.shortYear = date.right(2);
    p.head = date.left(qMax<qsizetype>(0, n - 4));
    p.monthName = monthName(p.month);
    return p;
}

QString monthName(const QString &digits)
{
    static const struct { const char *digits, *name; } months[] = {
        {"01", "January"}, {"02", "February"}, {"03", "March"},     {"04", "April"},
        {"05", "May"},     {"06", "June"},     {"07", "July"},      {"08", "August"},
        {"09", "September"}, {"10", "October"}, {"11", "November"}, {"12", "December"},
    };
    for (const auto &m : months) {
        if (digits == QLatin1String(m.digits))
            return QString::fromLatin1(m.name);
    }
    return digits;
}

QStringList dateTimeEntries(const QString &date, const QString &time)
{
    const DatePieces p = datePieces(date);
    const QString slash = QStringLiteral("/"), dash = QStringLiteral("-"),
                  space = QStringLiteral(" ");

    // Only the month loses its leading zero; the day keeps it.
    QString noZero = date;
    // In "05.03.yyyy" the month starts at 10 - 7 = 3, and removing the zero there gives
    // "05.3.yyyy".
    const qsizetype monthStart = date.size() - 7;
    if (monthStart >= 0 && date.at(monthStart) == QLatin1Char('0'))
        noZero.remove(monthStart, 1);

    return {
        date,
        p.head + p.shortYear,
        noZero,
        p.day + slash + p.month + slash + p.shortYear,
        p.year + dash + p.month + dash + p.day,
        p.day + space + p.monthName + space + p.year,
        time,
    };
}

QString dateString(QDate date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

QString timeString(QTime time, const QLocale &locale)
{
    return plat::LongTimeText(time, locale);
}

} // namespace insertion
