#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTime>

// The entries of the date/time picker, built from a date string and a time string.
namespace insertion {

// The pieces of a date string, cut at fixed places counted from its end (they fit
// dd.mm.yyyy). A shorter string gives shorter or empty pieces, never a failure.
struct DatePieces
{
    QString day;       // all but the last 8 characters
    QString month;     // the 2 characters that begin 7 from the end
    QString year;      // the last 4
    QString shortYear; // the last 2
    QString head;      // all but the last 4 ("05.03.")
    QString monthName; // the English name of the month digits, or the digits themselves
};

DatePieces datePieces(const QString &date);

// "January" for "01" ... "December" for "12"; any other text is returned as it is.
QString monthName(const QString &digits);

// The seven entries, in list order: the date as it is, with a two-digit year, with the
// month's leading zero removed, as day/month/year, as year-month-day, with the month's
// name, and the time as it is.
QStringList dateTimeEntries(const QString &date, const QString &time);

// The date as dd.mm.yyyy, whatever the locale.
QString dateString(QDate date);

// The time in the locale's long format, without its time-zone part.
QString timeString(QTime time, const QLocale &locale = QLocale::system());

} // namespace insertion
