#pragma once

#include <QLibraryInfo>
#include <QString>

class QTranslator;

namespace platform {

// Qt's own texts in Simplified Chinese: the standard buttons of message
// boxes (确定 for "OK", 取消 ...) and the other texts Qt's widgets show.
// Loads Qt's translation `qtbase_zh_CN` from `folder` (by default where Qt's
// translations are installed; Debian's qt6-translations-l10n puts it there)
// into the application. Returns the translator, which the application owns
// and which removes itself when deleted; null when the translation is not
// there: Qt's texts then stay English, and nothing else changes.
QTranslator* LoadQtChineseTexts(const QString& folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath));

} // namespace platform
