#pragma once

// The built client with the rewards tests' logging prop plug-in beside it:
// a copy of the client under test (ClientUnderTest) in a program folder of
// its own, where the real loader finds the plug-in, and the stand-in lobby
// starting that copy.
#include "support/processes.h"
#include "screen_client.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>

namespace testing_support {

// A program folder of the client under test with the logging plug-in in
// it: the client looks for its plug-in beside itself. Made once for the
// run; empty when it could not be made.
inline QString PluginProgramFolder()
{
    static QTemporaryDir folder;
    static const bool made = [] {
        const QFileInfo program(ClientUnderTest());
        const QDir built = program.dir();
        QStringList files{program.fileName()};
        files += built.entryList({QStringLiteral("*.so"), QStringLiteral("*.ini"), QStringLiteral("*.xml")},
                                 QDir::Files);
        for (const QString& name : files)
            if (!QFile::copy(built.filePath(name), folder.filePath(name)))
                return false;
        return QDir(folder.path()).mkpath(QStringLiteral("plugin/tools")) &&
               QFile::copy(QStringLiteral(MJ_LOGGING_PLUGIN), folder.filePath(QStringLiteral("plugin/tools/Tamsel.so")));
    }();
    return made ? folder.path() : QString();
}

// The stand-in lobby starting the copy of the client in `programFolder`
// (beside the logging plug-in) for alice at the table server's `port`:
// field 14 = 1, the command line allows the plug-in (only the server says
// whether the table has it); field 11, whether the player is hosted.
inline std::unique_ptr<Program> LobbyWithPluginClient(const QString& programFolder, const QString& port,
                                                      const QProcessEnvironment& env, bool hosted = false)
{
    return LobbyWithClient(QStringLiteral("alice$key$127.0.0.1$%1$本地$0$$0$$$%2$E2E Lobby$Table$1$0$")
                               .arg(port, hosted ? QStringLiteral("1") : QStringLiteral("0")),
                           env, QStringLiteral("E2E Lobby"), QStringLiteral("1024x768"),
                           programFolder + QStringLiteral("/mjclient"));
}

} // namespace testing_support
