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

// A character that changes how a reader that honours it lays out the rest
// of a line: the line and paragraph separators (U+2028, U+2029), the
// characters that steer the direction of text (the marks U+061C, U+200E,
// U+200F, the embeddings and overrides U+202A to U+202E, the isolates
// U+2066 to U+2069), and the byte order mark U+FEFF.
inline bool IsLayoutCharacter(QChar ch)
{
    const char16_t u = ch.unicode();
    return u == 0x061C || u == 0x200E || u == 0x200F || u == 0x2028 || u == 0x2029 || (u >= 0x202A && u <= 0x202E) ||
           (u >= 0x2066 && u <= 0x2069) || u == 0xFEFF;
}

// A text as it may go into the log: UTF-8, one line, with every control
// character (C0, DEL, C1) written as \xHH or \u00HH, every layout character
// (IsLayoutCharacter) as \uHHHH, and a backslash as \\. Text that came from
// outside (a server frame, a web address, a plug-in's or a page's message)
// passes through this before it is logged, so that no one else can break
// the log's lines, turn round what follows in them or write terminal
// escape sequences into it. Header-only, for the modules loaded beside the
// program too.
inline QByteArray LogText(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u == u'\\') {
            out += QLatin1String("\\\\");
        } else if (u < 0x80 && IsControlCharacter(ch)) {
            out += QStringLiteral("\\x%1").arg(static_cast<int>(u), 2, 16, QLatin1Char('0'));
        } else if (IsControlCharacter(ch) || IsLayoutCharacter(ch)) {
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

// The UTF-8 bytes of a text as QString::toUtf8 makes them (an unpaired
// surrogate becomes one byte, a '?'), counted without making them.
inline qsizetype Utf8Size(QStringView text)
{
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80) {
            bytes += 1;
        } else if (u < 0x800) {
            bytes += 2;
        } else if (QChar::isHighSurrogate(u) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            bytes += 4;
            ++i;
        } else if (QChar::isSurrogate(u)) {
            bytes += 1;
        } else {
            bytes += 3;
        }
    }
    return bytes;
}

// LogText of at most the first `limit` characters (UTF-16 units; a
// surrogate pair is never split) of a text from outside, followed, when
// the text was longer, by "… (N more bytes)" with the UTF-8 size of what
// was left out. The text is cut before it is escaped, so a line of the
// log that holds it is bounded however long the text.
inline QByteArray LogTextCut(QStringView text, qsizetype limit)
{
    if (text.size() <= limit)
        return LogText(text);
    qsizetype kept = limit;
    if (kept > 0 && text[kept - 1].isHighSurrogate() && text[kept].isLowSurrogate())
        --kept;
    const qsizetype left = Utf8Size(text.mid(kept));
    return LogText(text.first(kept)) + "\xE2\x80\xA6 (" + QByteArray::number(left) + (left == 1 ? " more byte)" : " more bytes)");
}

} // namespace platform
