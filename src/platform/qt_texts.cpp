/*
 * Installs Qt's Simplified Chinese translation in the application, which then owns the translator;
 * it is deleted again when loading or installing fails.
 */
#include "platform/qt_texts.h"

#include <QCoreApplication>
#include <QTranslator>

namespace platform {

QTranslator* LoadQtChineseTexts(const QString& folder)
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), folder) || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}

} // namespace platform
