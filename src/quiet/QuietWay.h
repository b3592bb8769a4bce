#pragma once

#include <juce_core/juce_core.h>

// How a desktop silences its notifications, by the names it gives itself in
// XDG_CURRENT_DESKTOP (a colon-separated list, most specific first: "ubuntu:GNOME").
enum class QuietWay
{
    none,     // no way known: nothing is silenced
    plasma,   // Inhibit on the notification server, lifted by UnInhibit or when we leave the bus
    gnome,    // org.gnome.desktop.notifications show-banners, in the desktop's settings store
    xfce      // xfce4-notifyd's /do-not-disturb, in its xfconf channel
};

QuietWay quietWayFor (const juce::String& currentDesktops);
