#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <string>

namespace platform {

// A control character: C0 (below 0x20), DEL (0x7F) or C1 (0x80 to 0x9F).
inline bool IsControlCharacter(QChar ch)
{
    const char16_t u = ch.unicode();
    return u < 0x20 || (u >= 0x7F && u <= 0x9F);
}

// A text as it may go into the log: UTF-8, one line, with every control
// character (C0, DEL, C1) written as \xHH or \u00HH and a backslash as \\.
// Text that came from outside (a server frame, a web address, a plug-in's
// or a page's message) passes through this before it is logged, so that
// no one else can break the log's lines or write terminal escape sequences
// into it. Header-only, for the modules loaded beside the program too.
inline QByteArray LogText(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u == u'\\') {
            out += QLatin1String("\\\\");
        } else if (IsControlCharacter(ch)) {
            if (u < 0x80)
                out += QStringLiteral("\\x%1").arg(static_cast<int>(u), 2, 16, QLatin1Char('0'));
            else
                out += QStringLiteral("\\u%1").arg(static_cast<int>(u), 4, 16, QLatin1Char('0'));
        } else {
            out += ch;
        }
    }
    return out.toUtf8();
}

// The same for a text in UTF-8 bytes (an exception's what()): bytes that
// are not UTF-8 become replacement characters.
inline QByteArray LogText(const char* utf8) { return LogText(QString::fromUtf8(utf8)); }
inline QByteArray LogText(const std::string& utf8) { return LogText(QString::fromStdString(utf8)); }
inline QByteArray LogText(const QString& text) { return LogText(QStringView(text)); }

} // namespace platform
