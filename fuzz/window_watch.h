#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <vector>

namespace fuzzing {

// The targets' application: offscreen, its log silenced, kept for the whole
// run and never destroyed (Qt's teardown at exit is not under test).
inline void StartQuietApplication(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    new QApplication(*argc, *argv);
}

// Every input ends with the windows shown and the timers running that the
// client had when it was made. Without the event loop, the window system's
// events of every show and hide would pile up from input to input, and a
// timer left running would start the next input in another state.
class WindowWatch : public QObject {
public:
    // What the client shows and runs now counts as its first state.
    void NoteStart()
    {
        Collect();
        for (QWidget* w : windows_)
            if (w && w->isVisible())
                shownAtStart_.insert(w);
        for (QTimer* t : timers_)
            if (t && t->isActive())
                runningAtStart_.insert(t);
    }

    // Hides the windows the input showed and stops the timers it started,
    // then lets Qt handle what that queued.
    void Restore()
    {
        if (changed_)
            Collect();
        for (QWidget* w : windows_)
            if (w && w->isVisible() && !shownAtStart_.contains(w))
                w->hide();
        for (QTimer* t : timers_)
            if (t && t->isActive() != runningAtStart_.contains(t)) {
                if (t->isActive())
                    t->stop();
                else
                    t->start();
            }
        if (shownOrHidden_)
            QCoreApplication::processEvents();
        else
            QCoreApplication::sendPostedEvents();
        shownOrHidden_ = false;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ChildAdded:
            changed_ = true; // perhaps a timer or a window
            break;
        case QEvent::Show:
        case QEvent::Hide:
            if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
                shownOrHidden_ = true;
                changed_ = true;
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    // The windows and their timers, listed again only after the client made
    // a new object or window: listing them takes longer than most inputs.
    void Collect()
    {
        windows_.clear();
        timers_.clear();
        for (QWidget* w : QApplication::topLevelWidgets()) {
            windows_.emplace_back(w);
            for (QTimer* t : w->findChildren<QTimer*>())
                timers_.emplace_back(t);
        }
        changed_ = false;
    }

    // Guarded: the client may delete a window or a timer in between.
    std::vector<QPointer<QWidget>> windows_;
    std::vector<QPointer<QTimer>> timers_;
    QSet<QWidget*> shownAtStart_;
    QSet<QTimer*> runningAtStart_;
    bool changed_ = true;
    bool shownOrHidden_ = false;
};

} // namespace fuzzing
