#include "platform/resources.h"

#include <QResource>

// The embedded pictures live in their own library; naming its initialiser
// here makes the linker keep it.
static void InitArtResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(art);
        return true;
    }();
    (void)done;
}

namespace platform {

std::optional<QByteArray> LoadResData(int id, const QString& type)
{
    // Resource type names compare without regard to case.
    if (type.compare(QLatin1String("GIF"), Qt::CaseInsensitive) != 0 || id <= 0)
        return std::nullopt;
    InitArtResources();
    const QResource resource(QStringLiteral(":/gif/%1.gif").arg(id));
    // A folder has no data.
    if (!resource.isValid() || !resource.data())
        return std::nullopt;
    // A picture stored as it is read is handed out in place, without a copy:
    // the store is part of the program and outlives every reader (a reader
    // that writes to the bytes gets a copy of its own).
    if (resource.compressionAlgorithm() == QResource::NoCompression)
        return QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), static_cast<qsizetype>(resource.size()));
    return resource.uncompressedData();
}

} // namespace platform
