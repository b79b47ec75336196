#pragma once

#include <QPointer>
#include <QString>
#include <vector>

class QMessageBox;
class QWidget;

namespace platform {

// Message boxes. The one that waits is modal; the test double records the
// texts.
class Dialogs {
public:
    enum Icon { NoIcon = 0, Information = 1, Warning = 2, Critical = 3 };
    virtual ~Dialogs() = default;
    virtual void MsgBox(const QString& text, const QString& caption = QString(), Icon icon = NoIcon) = 0;
    // The same box, without waiting for it and without holding any window:
    // the call returns at once, and the client goes on (its timers, sockets
    // and lobby link) and its windows take the player's clicks and keys
    // while the box is open. It stands in front of `owner` (none: null), and
    // OK closes it.
    virtual void MsgBoxNoWait(const QString& text, QWidget* /*owner*/) { MsgBox(text); }
    // Closes every box shown without waiting that is still open.
    virtual void CloseBoxesNotWaitedFor() {}
};

class WidgetDialogs : public Dialogs {
public:
    ~WidgetDialogs() override;
    void MsgBox(const QString& text, const QString& caption, Icon icon) override;
    void MsgBoxNoWait(const QString& text, QWidget* owner) override;
    void CloseBoxesNotWaitedFor() override;

private:
    std::vector<QPointer<QMessageBox>> open_; // boxes shown without waiting
};

} // namespace platform
