#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "desktop/DesktopScale.h"
#include <memory>

// Sets the program's scale from the desktop's (DesktopScale) before the first window opens,
// and again whenever XSETTINGS or the X resource database change while it runs: every window
// keeps its size in logical pixels and is drawn at the new resolution. It watches through a
// connection to the X server of its own, served by the message loop.
class ScaleFollower final
{
public:
    ScaleFollower();
    ~ScaleFollower();

    double getScale() const noexcept { return scale; }

    // Applies a factor: the windows on the desktop keep their logical size and their centre's
    // place on the screen.
    static void applyScale (double factor);

private:
    struct Connection;

    void readAndApply();
    void serve();

    std::unique_ptr<Connection> connection;
    double scale = 1.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScaleFollower)
};
