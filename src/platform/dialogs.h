#pragma once

#include <QPointer>
#include <QString>
#include <vector>

class QMessageBox;

namespace platform {

// Message boxes. The real one is modal; the test double records the texts.
class Dialogs {
public:
    enum Icon { NoIcon = 0, Information = 1, Warning = 2, Critical = 3 };
    virtual ~Dialogs() = default;
    virtual void MsgBox(const QString& text, const QString& caption = QString(), Icon icon = NoIcon) = 0;
    // The same box, without waiting for it: the call returns at once and the
    // client goes on (its timers, sockets and lobby link) while the box is
    // open; OK closes it.
    virtual void MsgBoxNoWait(const QString& text) { MsgBox(text); }
    // Closes every box shown without waiting that is still open.
    virtual void CloseBoxesNotWaitedFor() {}
};

class WidgetDialogs : public Dialogs {
public:
    ~WidgetDialogs() override;
    void MsgBox(const QString& text, const QString& caption, Icon icon) override;
    void MsgBoxNoWait(const QString& text) override;
    void CloseBoxesNotWaitedFor() override;

private:
    std::vector<QPointer<QMessageBox>> open_; // boxes shown without waiting
};

} // namespace platform
