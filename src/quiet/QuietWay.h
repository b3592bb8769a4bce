#pragma once

#include <juce_core/juce_core.h>
#include <optional>

// How the desktop's notifications are silenced: by the way of whichever server draws them
// (the owner of org.freedesktop.Notifications, as GetServerInformation names it), or, with no
// server answering yet, by the desktop's names in XDG_CURRENT_DESKTOP (a colon-separated list,
// most specific first: "ubuntu:GNOME").
enum class QuietWay
{
    none,      // no way known: nothing is silenced
    plasma,    // Inhibit on the notification server, lifted by UnInhibit or when we leave the bus
    gnome,     // org.gnome.desktop.notifications show-banners, in the desktop's settings store
    xfce,      // xfce4-notifyd's /do-not-disturb, in its xfconf channel
    dunst,     // dunst's paused property, on the server itself
    mako,      // mako's do-not-disturb mode, on the server itself
    cinnamon,  // org.cinnamon.desktop.notifications display-notifications
    mate       // org.mate.NotificationDaemon do-not-disturb
};

// GetServerInformation's name and vendor.
QuietWay quietWayOfServer (const juce::String& name, const juce::String& vendor);
QuietWay quietWayFor (const juce::String& currentDesktops);

// The way of the server that answers; the desktop's only when none does.
QuietWay chooseQuietWay (const std::optional<std::pair<juce::String, juce::String>>& server,
                         const juce::String& currentDesktops);

// The way by the name people know it by ("dunst", "GNOME"); empty for none.
juce::String quietWayName (QuietWay);
