#pragma once

#include <juce_core/juce_core.h>
#include <map>
#include <optional>

// How large the desktop wants a program's windows and text, worked out from everything the
// desktops set, in one order (the first that says something decides each part):
//
//   KALMORA_SCALE                   the whole factor, for Kalmora alone ("1.5" or "150%")
//   QT_SCREEN_SCALE_FACTORS         the desktop's factor, as Qt programs take it
//   otherwise the desktop's factor is a whole factor times a text scale:
//     GDK_SCALE, else XSETTINGS Gdk/WindowScalingFactor                  the whole factor
//     XSETTINGS Gdk/UnscaledDPI, else Xft/DPI over the whole factor,
//     else the X resource Xft.dpi, each over 96 dpi; times GDK_DPI_SCALE  the text scale
//     and when none of these is set, the monitor's resolution over 96 dpi, rounded
//   QT_SCALE_FACTOR                 times whatever came before
namespace DesktopScale
{
    // What the X server says: XSETTINGS' integers and the resource database's Xft.dpi.
    struct Settings
    {
        std::map<juce::String, int> xsettings;
        std::optional<double> resourceDpi;
        double monitorDpi = 96.0;
    };

    // The process environment's variables of the names above, by name.
    using Environment = std::map<juce::String, juce::String>;
    Environment environmentOfProcess();

    inline constexpr double smallest = 0.5, largest = 8.0;

    // The factor, between smallest and largest.
    double scaleOf (const Settings&, const Environment&);

    // A factor as a person writes one: "1.5", "150%", "2". Nothing for anything else, or for
    // a factor outside smallest to largest.
    std::optional<double> factorOf (const juce::String&);

    // The integer settings of an _XSETTINGS_SETTINGS property; strings and colours are skipped.
    // A property cut short gives the settings before the cut.
    std::map<juce::String, int> integerSettingsOf (const void* data, size_t size);

    // A number from an X resource database's text, such as "Xft.dpi:\t144".
    std::optional<double> resourceNumber (const juce::String& resources, const juce::String& name);
}
