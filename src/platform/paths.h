#pragma once

#include <QString>

namespace platform {

// The native form of a path written with backslashes as separators.
inline QString NativePath(const QString& path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

// An ASCII letter or digit: what the plain parts of the program's own file
// names are made of.
inline bool IsAsciiLetterOrDigit(QChar ch)
{
    const char16_t u = ch.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

} // namespace platform
