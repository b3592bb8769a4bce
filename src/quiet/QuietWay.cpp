/*
 * Maps what is known about the notification server or the desktop to the way of silencing it.
 * chooseQuietWay lets an answering server decide alone, even when the result is none, and turns to
 * the desktop names only without one. Comparisons ignore case and surrounding spaces.
 */
#include "quiet/QuietWay.h"

QuietWay quietWayOfServer (const juce::String& name, const juce::String& vendor)
{
    const auto server = name.trim().toLowerCase();

    // Cinnamon's server gives "GNOME" as its vendor: the name is read first.
    if (server == "gnome-shell")       return QuietWay::gnome;
    if (server == "plasma")            return QuietWay::plasma;
    if (server == "xfce notify daemon") return QuietWay::xfce;
    if (server == "dunst")             return QuietWay::dunst;
    if (server == "mako")              return QuietWay::mako;
    if (server == "cinnamon")          return QuietWay::cinnamon;

    // MATE's server is told by its vendor, and only after every name check has failed.
    if (vendor.trim().equalsIgnoreCase ("MATE"))
        return QuietWay::mate;

    return QuietWay::none;
}

QuietWay quietWayFor (const juce::String& currentDesktops)
{
    // The first known name wins and unknown ones are passed over: "ubuntu:GNOME" skips ubuntu and
    // gives gnome. dunst and mako cannot result here, as they are servers, not desktops.
    for (const auto& name : juce::StringArray::fromTokens (currentDesktops, ":", {}))
    {
        const auto desktop = name.trim().toUpperCase();

        if (desktop == "KDE")      return QuietWay::plasma;
        if (desktop == "GNOME")    return QuietWay::gnome;
        if (desktop == "XFCE")     return QuietWay::xfce;
        if (desktop == "X-CINNAMON" || desktop == "CINNAMON") return QuietWay::cinnamon;
        if (desktop == "MATE")     return QuietWay::mate;
    }

    return QuietWay::none;
}

QuietWay chooseQuietWay (const std::optional<std::pair<juce::String, juce::String>>& server,
                         const juce::String& currentDesktops)
{
    // A server we know no way for is not silenced by its desktop's: that is another server's.
    if (server.has_value())
        return quietWayOfServer (server->first, server->second);

    return quietWayFor (currentDesktops);
}

juce::String quietWayName (QuietWay way)
{
    switch (way)
    {
        case QuietWay::plasma:   return "Plasma";
        case QuietWay::gnome:    return "GNOME";
        case QuietWay::xfce:     return "Xfce";
        case QuietWay::dunst:    return "dunst";
        case QuietWay::mako:     return "mako";
        case QuietWay::cinnamon: return "Cinnamon";
        case QuietWay::mate:     return "MATE";
        // Leaves the switch for the empty string at the end.
        case QuietWay::none:     break;
    }

    return {};
}
