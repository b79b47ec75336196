#include "match/time_texts.h"

#include <QDate>
#include <QStringView>
#include <QTime>

#include <cstdlib>

namespace match {

namespace {

// Minutes and seconds of s (0 < s < 3600): "1分1秒", "1分", "59秒".
QString MinutesSeconds(int32_t s)
{
    QString t;
    if (s >= 60)
        t += QString::number(s / 60) + QStringLiteral("分");
    if (s % 60 > 0)
        t += QString::number(s % 60) + QStringLiteral("秒");
    return t;
}

// The moments are plain UTC seconds: reckoned from the day number, without
// the date-time classes and their time zones (the match clock reads them
// every second).
constexpr int64_t kEpochJulianDay = 2440588; // 1970-01-01
constexpr int64_t kDaySeconds = 86400;

int64_t DayOf(int64_t seconds) { return seconds >= 0 ? seconds / kDaySeconds : -((-seconds - 1) / kDaySeconds) - 1; }

QDate UtcDate(int64_t seconds) { return QDate::fromJulianDay(kEpochJulianDay + DayOf(seconds)); }

int64_t UtcSeconds(QDate day, QTime time)
{
    return (day.toJulianDay() - kEpochJulianDay) * kDaySeconds + time.msecsSinceStartOfDay() / 1000;
}

// Writes v (0-99) as two digits.
char* PutTwo(char* at, int64_t v)
{
    at[0] = static_cast<char>('0' + v / 10 % 10);
    at[1] = static_cast<char>('0' + v % 10);
    return at + 2;
}

// Writes "hh:mm:ss" of the second of the day; the match clock writes it
// every second, so it is put together in place rather than through
// QString::arg.
char* PutClockOfDay(char* at, int64_t seconds)
{
    const int64_t s = seconds - DayOf(seconds) * kDaySeconds;
    at = PutTwo(at, s / 3600);
    *at++ = ':';
    at = PutTwo(at, s / 60 % 60);
    *at++ = ':';
    return PutTwo(at, s % 60);
}

// "hh:mm:ss" of the second of the day.
QString ClockOfDay(int64_t seconds)
{
    char text[8];
    PutClockOfDay(text, seconds);
    return QString::fromLatin1(text, sizeof text);
}

// The two ASCII digits at `at` as a number; -1 when either is no such digit.
int TwoDigits(QStringView text, qsizetype at)
{
    const char16_t hi = text[at].unicode();
    const char16_t lo = text[at + 1].unicode();
    if (hi < u'0' || hi > u'9' || lo < u'0' || lo > u'9')
        return -1;
    return (hi - u'0') * 10 + (lo - u'0');
}

// The fields of a time text, "MM-DD hh:mm:ss" or "hh:mm:ss", as far as its
// form goes: two ASCII digits each, and nothing else but a newline at the
// very end. The match clock reads the sessions' start texts every second, so
// they are read by hand rather than through a regular expression.
struct TimeFields {
    bool dated = false; // "MM-DD " leads
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

std::optional<TimeFields> ReadTimeFields(QStringView text)
{
    if (text.endsWith(u'\n'))
        text.chop(1);
    TimeFields f;
    qsizetype at = 0;
    if (text.size() == 14) {
        if (text[2] != u'-' || text[5] != u' ')
            return std::nullopt;
        f.month = TwoDigits(text, 0);
        f.day = TwoDigits(text, 3);
        if (f.month < 0 || f.day < 0)
            return std::nullopt;
        f.dated = true;
        at = 6;
    } else if (text.size() != 8) {
        return std::nullopt;
    }
    if (text[at + 2] != u':' || text[at + 5] != u':')
        return std::nullopt;
    f.hour = TwoDigits(text, at);
    f.minute = TwoDigits(text, at + 3);
    f.second = TwoDigits(text, at + 6);
    if (f.hour < 0 || f.minute < 0 || f.second < 0)
        return std::nullopt;
    return f;
}

} // namespace

QString UtcClockText(int64_t seconds)
{
    const QDate day = UtcDate(seconds);
    const int year = day.year();
    if (year < 0 || year > 9999) // not four digits: written as they come
        return QStringLiteral("%1-%2-%3 ")
                   .arg(year, 4, 10, QLatin1Char('0'))
                   .arg(day.month(), 2, 10, QLatin1Char('0'))
                   .arg(day.day(), 2, 10, QLatin1Char('0')) +
               ClockOfDay(seconds);
    // "yyyy-mm-dd hh:mm:ss"
    char text[19];
    char* at = PutTwo(text, year / 100);
    at = PutTwo(at, year % 100);
    *at++ = '-';
    at = PutTwo(at, day.month());
    *at++ = '-';
    at = PutTwo(at, day.day());
    *at++ = ' ';
    PutClockOfDay(at, seconds);
    return QString::fromLatin1(text, sizeof text);
}

QString TimeNumToStr(int32_t n, int16_t mode, int16_t roomMatchMode)
{
    if (mode != 0) {
        if (roomMatchMode == 1)
            return ClockOfDay(n);
        const QDate day = UtcDate(n);
        return QStringLiteral("%1-%2 ")
                   .arg(day.month(), 2, 10, QLatin1Char('0'))
                   .arg(day.day(), 2, 10, QLatin1Char('0')) +
               ClockOfDay(n);
    }
    const int32_t days = n / 86400;
    const int32_t s = n % 86400;
    QString t;
    if (s <= 0)
        t = QStringLiteral("0秒");
    else if (s < 3600)
        t = MinutesSeconds(s);
    else
        t = QString::number(s / 3600) + QStringLiteral("小时") + MinutesSeconds(s % 3600);
    if (days > 0)
        t = QString::number(days) + QStringLiteral("天") + t;
    return t;
}

std::optional<int64_t> TimeTextMoment(const QString& text, int64_t serverClock)
{
    const std::optional<TimeFields> fields = ReadTimeFields(text);
    if (!fields)
        return std::nullopt;
    const QTime time(fields->hour, fields->minute, fields->second);
    if (!time.isValid())
        return std::nullopt;
    const QDate today = UtcDate(serverClock > 0 ? serverClock : 0);
    const auto nearest = [serverClock](int64_t best, int64_t candidate) {
        if (serverClock <= 0)
            return best; // no clock: the first reading stands
        return std::llabs(candidate - serverClock) < std::llabs(best - serverClock) ? candidate : best;
    };
    std::optional<int64_t> best;
    if (!fields->dated) {
        // A time of day: yesterday, today or tomorrow of the clock.
        for (int d = -1; d <= 1; ++d) {
            const QDate day = today.addDays(serverClock > 0 ? d : 0);
            const int64_t t = UtcSeconds(day, time);
            best = best ? nearest(*best, t) : t;
        }
        return best;
    }
    const int month = fields->month;
    const int dayOfMonth = fields->day;
    // A date without its year: the nearest year that has this day (a 29th
    // of February only every fourth year).
    const int year = today.year();
    for (int y = year - 4; y <= year + 4; ++y) {
        const QDate day(serverClock > 0 ? y : 1970, month, dayOfMonth);
        if (!day.isValid())
            continue;
        const int64_t t = UtcSeconds(day, time);
        best = best ? nearest(*best, t) : t;
    }
    if (!best && QDate(1972, month, dayOfMonth).isValid())
        best = UtcSeconds(QDate(1972, month, dayOfMonth), time);
    return best;
}

bool TimeTextLater(const QString& a, const QString& b, int64_t serverClock)
{
    const std::optional<int64_t> ta = TimeTextMoment(a, serverClock);
    const std::optional<int64_t> tb = TimeTextMoment(b, serverClock);
    return ta && tb && *ta > *tb;
}

QString StrDuration(int32_t n)
{
    if (n <= 0)
        return QStringLiteral("00:00:00");
    const auto two = [](int32_t v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    return two(n / 3600) + QLatin1Char(':') + two(n / 60 % 60) + QLatin1Char(':') + two(n % 60);
}

} // namespace match
