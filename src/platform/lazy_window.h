#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

// A window that starts hidden, made when it is first reached instead of at
// start-up. Its owner gives the maker; the subsystems that wire its controls
// register their steps with OnMade, and the first use through the handle
// makes the window and runs those steps in the order they were registered.
// A use that must not make the window (hiding one that was never shown)
// asks IfMade.
template <class T>
class LazyWindow {
public:
    using Maker = std::function<std::unique_ptr<T>()>;
    using Step = std::function<void(T&)>;

    LazyWindow() = default;
    explicit LazyWindow(Maker make) : make_(std::move(make)) {}
    LazyWindow(const LazyWindow&) = delete;
    LazyWindow& operator=(const LazyWindow&) = delete;

    // Runs `step` on the window when it is made, or at once if it is.
    void OnMade(Step step)
    {
        if (form_)
            step(*form_);
        else
            steps_.push_back(std::move(step));
    }

    // The window, made now if it was not yet.
    T* get()
    {
        if (!form_)
            Make();
        return form_.get();
    }
    T* operator->() { return get(); }
    T& operator*() { return *get(); }

    // The window if it has been made, else null.
    T* IfMade() const { return form_.get(); }

    // Hides the window if it has been made; one never made is hidden.
    void HideIfMade()
    {
        if (form_)
            form_->hide();
    }

private:
    void Make()
    {
        form_ = make_();
        // A step may reach the window through the handle again: it is set
        // before the steps run.
        std::vector<Step> steps = std::move(steps_);
        steps_.clear();
        for (Step& step : steps)
            step(*form_);
    }

    Maker make_;
    std::vector<Step> steps_;
    std::unique_ptr<T> form_;
};

} // namespace platform
