#pragma once

// Probes for the files a test hands the client: how often a file is opened
// and read, FIFOs that would hold a call up for good, and links that lead
// out of a folder.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace testing_support {

// Counts the opens and reads of one file of a folder (inotify) from its
// construction on. Invalid where inotify is not to be had.
class FileAccesses {
public:
    FileAccesses(const QString& folder, const QByteArray& name);
    ~FileAccesses();
    FileAccesses(const FileAccesses&) = delete;
    FileAccesses& operator=(const FileAccesses&) = delete;

    bool Valid() const { return fd_ >= 0; }
    int Opens();
    int Reads();

private:
    void Drain();
    int fd_ = -1;
    QByteArray name_;
    int opens_ = 0;
    int reads_ = 0;
};

// Makes a FIFO at path; false when it cannot be made.
bool MakeFifo(const QString& path);

// Runs op while a watchdog looks after the FIFOs: when op has not returned
// within deadlineMs, the watchdog keeps opening each FIFO at both ends and
// draining it, so that a call stuck in open(), read() or write() on one
// returns. True when op returned by itself, false when it had to be freed.
bool ReturnsWithoutFifoHelp(const QStringList& fifos, const std::function<void()>& op, int deadlineMs = 20000);

// A symbolic link at link that points to target; false when it cannot be made.
bool MakeLink(const QString& target, const QString& link);

} // namespace testing_support
