#include "quiet/QuietWay.h"

QuietWay quietWayFor (const juce::String& currentDesktops)
{
    for (const auto& name : juce::StringArray::fromTokens (currentDesktops, ":", {}))
    {
        const auto desktop = name.trim().toUpperCase();

        if (desktop == "KDE")
            return QuietWay::plasma;

        if (desktop == "GNOME")
            return QuietWay::gnome;

        if (desktop == "XFCE")
            return QuietWay::xfce;
    }

    return QuietWay::none;
}
