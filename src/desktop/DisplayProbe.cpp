#include "desktop/DisplayProbe.h"
#include <cstdlib>
#include <dlfcn.h>
#include "common/Texts.h"

namespace DisplayProbe
{
    juce::String problem()
    {
        const auto* name = std::getenv ("DISPLAY");

        if (name == nullptr || *name == 0)
            return tr ("cannot open the display: DISPLAY is not set (Kalmora needs an X display)");

        // The library JUCE itself loads, so the answer is JUCE's; kept loaded for JUCE, which
        // opens it next.
        auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);

        if (x11 == nullptr)
            return tr ("cannot open the display: libX11.so.6 could not be loaded");

        using Open = void* (*) (const char*);
        using Close = int (*) (void*);
        const auto open = reinterpret_cast<Open> (dlsym (x11, "XOpenDisplay"));
        const auto close = reinterpret_cast<Close> (dlsym (x11, "XCloseDisplay"));
        juce::String result;

        if (open == nullptr || close == nullptr)
            result = tr ("cannot open the display: libX11.so.6 lacks XOpenDisplay");
        else if (auto* display = open (name))
            close (display);
        else
            // TRANSLATORS: %s is the X display's name, such as :0.
            result = Texts::fill (tr ("cannot open the display \"%s\""), { juce::String (name) });

        dlclose (x11);
        return result;
    }
}
