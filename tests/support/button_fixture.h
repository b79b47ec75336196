#pragma once

#include "support/mouse.h"
#include "support/table_fixture.h"
#include "window/layout.h"
#include "window/notice_forms.h"
#include "window/settings_form.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <memory>

namespace testing_support {

// A laid-out table window on screen, with the client's settings and rules
// windows and a scripted prop plug-in (not usable until the test sets
// PropPluginState).
struct ButtonTable : TableClient {
    platform::Form& settings = *c.VosSet;
    platform::Form& rules = *c.FrmRule;
    FakePropPlugin* plugin = nullptr;

    ButtonTable()
    {
        window::LayoutTableControls(c);
        settings.resize(220, 330);
        rules.resize(337, 534);
        auto p = std::make_unique<FakePropPlugin>();
        plugin = p.get();
        c.rewards.SetPlugin(std::move(p));
        c.rewards.PropPluginState = 0;
        f.move(40, 30);
        f.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&f, 30000));
    }
    ~ButtonTable()
    {
        settings.hide();
        rules.hide();
        f.hide();
    }

    void Click(const platform::GraphicControl& control) { Click(testing_support::CentreOf(control)); }
    void Click(QPoint at)
    {
        QTest::mousePress(f.pic1, Qt::LeftButton, {}, at, 20);
        QTest::mouseRelease(f.pic1, Qt::LeftButton, {}, at, 20);
    }
    void MoveTo(const platform::GraphicControl& control) { MoveTo(testing_support::CentreOf(control)); }
    void MoveTo(QPoint at)
    {
        QMouseEvent e(QEvent::MouseMove, QPointF(at), QPointF(f.pic1->mapToGlobal(at)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(f.pic1, &e);
    }
    // A spot of the table where no control lies.
    QPoint Cloth() const { return testing_support::ClothOf(*f.pic1); }
};

} // namespace testing_support
