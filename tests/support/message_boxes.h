#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QWidget>
#include <vector>

namespace testing_support {

// The message boxes on the screen that show `text`, or any text when it is
// null, in the order of the application's top-level windows.
inline std::vector<QMessageBox*> ShownMessageBoxes(const QString& text = QString())
{
    std::vector<QMessageBox*> boxes;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible() && (text.isNull() || box->text() == text))
            boxes.push_back(box);
    return boxes;
}

} // namespace testing_support
