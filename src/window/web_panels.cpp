#include "window/web_panels.h"

#include "window/context.h"
#include "platform/shell.h"
#include "platform/web_panel.h"
#include "window/main_form.h"
#include "platform/log_text.h"

#include <QUrl>
#include <cmath>

namespace window {

bool OpenWebPage(Context& c, const QString& address)
{
    const QUrl url = platform::WebPanel::WebAddress(address);
    if (url.isEmpty()) {
        qWarning("not a web address, not opened: %s", platform::LogText(address).constData());
        return false;
    }
    return c.plat.shell.OpenUrl(url);
}

void WebBrowser1_DocumentComplete(Context& c)
{
    MainForm& f = *c.MainForm;
    // A page the panel was sent to at the table left (none since) is not
    // this table's advertisement: it stays hidden.
    if (c.window.WebNavError || !f.WebBrowser1 || !c.window.WebBrowser1Panel.Shown)
        return;
    f.WebBrowser1->move(static_cast<int>(std::lrint(f.Bird.Left + 2)), static_cast<int>(std::lrint(f.Bird.Top + 2)));
    f.WebBrowser1->raise();
    f.WebBrowser1->show();
}

void WebBrowser1_NavigateError(Context& c)
{
    // Nor does its failure count against this table's advertisement.
    if (!c.window.WebBrowser1Panel.Shown)
        return;
    if (c.MainForm->WebBrowser1)
        c.MainForm->WebBrowser1->hide();
    c.window.WebNavError = -1;
}

void WebBrowser2_NavigateError(Context& c)
{
    // The failed page's body (or the engine's own error page) would stay in
    // the panel until the next show's page has something to show.
    HideWebPanel(c, 2);
    if (c.MainForm->WebBrowser2)
        c.MainForm->WebBrowser2->Empty();
}

namespace {

window::WindowState::WebPanel& StateOf(Context& c, int panel)
{
    return panel == 1 ? c.window.WebBrowser1Panel : c.window.WebBrowser2Panel;
}

platform::WebPanel* WidgetOf(Context& c, int panel)
{
    return panel == 1 ? c.MainForm->WebBrowser1 : c.MainForm->WebBrowser2;
}

// True for an absolute http or https address with a host.
bool IsWebAddress(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

} // namespace

bool NavigateWebPanel(Context& c, int panel, const QString& address)
{
    if (!IsWebAddress(address))
        return false;
    window::WindowState::WebPanel& state = StateOf(c, panel);
    state.Address = address;
    state.Shown = -1;
    if (platform::WebPanel* w = WidgetOf(c, panel)) {
        if (panel == 2 && state.Width > 0 && state.Height > 0)
            w->setGeometry(static_cast<int>(std::lround(state.Left)), static_cast<int>(std::lround(state.Top)),
                           static_cast<int>(std::lround(state.Width)), static_cast<int>(std::lround(state.Height)));
        w->Navigate(address);
        if (panel == 2) {
            w->raise();
            w->show();
        }
    }
    return true;
}

void HideWebPanel(Context& c, int panel)
{
    StateOf(c, panel).Shown = 0;
    if (platform::WebPanel* w = WidgetOf(c, panel))
        w->hide();
}

void EmptyWebPanels(Context& c)
{
    for (int panel : {1, 2}) {
        HideWebPanel(c, panel);
        if (platform::WebPanel* w = WidgetOf(c, panel))
            w->Empty();
    }
}

} // namespace window
