/*
 * Counts the opens and reads of one named file in a folder through inotify, makes FIFOs and
 * symbolic links, and runs a call under a watchdog thread that unblocks it if it sticks on a FIFO.
 * FileAccesses reads its events only when asked: each count query first drains every pending
 * event, so the counts cover all accesses since construction. The caller and the watchdog share a
 * done flag under a mutex; the caller sets it once the call returns, then joins the thread.
 */
#include "support/file_probes.h"

#include <QFile>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace testing_support {

FileAccesses::FileAccesses(const QString& folder, const QByteArray& name) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), name_(name)
{
    // On failure the descriptor becomes -1, so Valid reports false and Drain's read returns at
    // once.
    if (fd_ >= 0 && inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_OPEN | IN_ACCESS) < 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

FileAccesses::~FileAccesses()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void FileAccesses::Drain()
{
    // Events have variable length, a fixed header plus e->len name bytes, so the inner loop steps
    // by that sum.
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        // The descriptor is non-blocking, so an empty queue ends the drain instead of waiting.
        if (n <= 0)
            return;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            // Events without a name (len 0) are skipped.
            if (e->len > 0 && QByteArray(e->name) == name_) {
                opens_ += (e->mask & IN_OPEN) != 0;
                reads_ += (e->mask & IN_ACCESS) != 0;
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    }
}

int FileAccesses::Opens()
{
    Drain();
    return opens_;
}

int FileAccesses::Reads()
{
    Drain();
    return reads_;
}

bool MakeFifo(const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }

bool MakeLink(const QString& target, const QString& link) { return QFile::link(target, link); }

bool ReturnsWithoutFifoHelp(const QStringList& fifos, const std::function<void()>& op, int deadlineMs)
{
    // A writer freed by the watchdog may write to a FIFO whose reader has
    // just gone: that must fail the write, not end the test program.
    std::signal(SIGPIPE, SIG_IGN);
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::atomic<bool> helped{false};
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (finished.wait_for(lock, std::chrono::milliseconds(deadlineMs), [&] { return done; }))
            return;
        // Set before helping, so the result is false even if op returns during the first pass.
        helped = true;
        while (!done) {
            // Unlocked while touching FIFOs, so the caller can set done without waiting.
            lock.unlock();
            for (const QString& fifo : fifos) {
                // Both ends at once: never blocks, and frees an opener of either.
                const int fd = ::open(QFile::encodeName(fifo).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
                if (fd < 0)
                    continue;
                char sink[4096];
                while (::read(fd, sink, sizeof sink) > 0) {
                }
                ::close(fd); // a reader stuck in read() now sees the end
            }
            lock.lock();
            // Keeps helping every 20 ms until op returns, as it may block again.
            finished.wait_for(lock, std::chrono::milliseconds(20), [&] { return done; });
        }
    });
    op();
    {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    finished.notify_all();
    watchdog.join();
    return !helped;
}

} // namespace testing_support
