#include "platform/dialogs.h"

#include <QApplication>
#include <QMessageBox>

namespace platform {

WidgetDialogs::~WidgetDialogs()
{
    for (const QPointer<QMessageBox>& box : open_)
        delete box.data();
}

void WidgetDialogs::MsgBox(const QString& text, const QString& caption, Icon icon)
{
    QMessageBox box;
    switch (icon) {
    case Information: box.setIcon(QMessageBox::Information); break;
    case Warning: box.setIcon(QMessageBox::Warning); break;
    case Critical: box.setIcon(QMessageBox::Critical); break;
    case NoIcon: break;
    }
    box.setWindowTitle(caption.isEmpty() ? QApplication::applicationName() : caption);
    box.setText(text);
    box.exec();
}

void WidgetDialogs::MsgBoxNoWait(const QString& text, QWidget* owner)
{
    std::erase_if(open_, [](const QPointer<QMessageBox>& box) { return box.isNull(); });
    auto* box = new QMessageBox(owner);
    // A message box is modal by default, and a modal box shown without
    // waiting would still hold every other window of the program.
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(QApplication::applicationName());
    box->setText(text);
    box->show();
    open_.emplace_back(box);
}

void WidgetDialogs::CloseBoxesNotWaitedFor()
{
    // No step of the client runs inside such a box: each goes at once.
    for (const QPointer<QMessageBox>& box : open_)
        delete box.data();
    open_.clear();
}

} // namespace platform
