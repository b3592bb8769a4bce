// The way to silence notifications: the one of the server that draws them, as it names itself
// (the names are what each server's GetServerInformation answers), and only with none
// answering, the desktop's.
#include <gtest/gtest.h>
#include "quiet/QuietWay.h"

TEST (QuietWay, ChosenByTheServerThatAnswersAndByTheDesktopOnlyWhenNoneDoes)
{
    using Server = std::optional<std::pair<juce::String, juce::String>>;

    struct Case
    {
        Server server;
        const char* desktops;
        QuietWay expected;
    };

    const Case cases[] = {
        { std::pair { "gnome-shell", "GNOME" },               "GNOME",            QuietWay::gnome },
        { std::pair { "Plasma", "KDE" },                      "KDE",              QuietWay::plasma },
        { std::pair { "Xfce Notify Daemon", "Xfce" },         "XFCE",             QuietWay::xfce },
        { std::pair { "cinnamon", "GNOME" },                  "X-Cinnamon",       QuietWay::cinnamon },
        { std::pair { "Notification Daemon", "MATE" },        "MATE",             QuietWay::mate },
        // dunst and mako where the desktop says otherwise, or nothing.
        { std::pair { "dunst", "knopwob" },                   "XFCE",             QuietWay::dunst },
        { std::pair { "mako", "emersion" },                   "sway",             QuietWay::mako },
        // A server with no way known is not silenced by its desktop's way.
        { std::pair { "lxqt-notificationd", "lxqt.org" },     "GNOME",            QuietWay::none },
        { std::nullopt,                                       "ubuntu:GNOME",     QuietWay::gnome },
        { std::nullopt,                                       "XFCE",             QuietWay::xfce },
        { std::nullopt,                                       "X-Cinnamon",       QuietWay::cinnamon },
        { std::nullopt,                                       "i3",               QuietWay::none },
        { std::nullopt,                                       "",                 QuietWay::none },
    };

    for (const auto& c : cases)
        EXPECT_EQ (chooseQuietWay (c.server, c.desktops), c.expected)
            << (c.server.has_value() ? c.server->first : juce::String ("no server")) << " on " << c.desktops;
}
