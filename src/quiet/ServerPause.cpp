/*
 * Pauses notifications inside the server that draws them, through D-Bus calls on a connection it
 * is handed. For dunst this is one boolean property; for mako it is one entry in a list of modes,
 * so a change reads the list, edits it and sends it back whole. A failed call or unreadable reply
 * gives no answer from isSilent, while setSilent counts any reply to its last call as success.
 */
#include "quiet/ServerPause.h"

namespace
{
    constexpr auto dunstService = "org.freedesktop.Notifications";
    constexpr auto dunstPath = "/org/freedesktop/Notifications";
    constexpr auto dunstInterface = "org.dunstproject.cmd0";
    constexpr auto properties = "org.freedesktop.DBus.Properties";

    constexpr auto makoService = "org.freedesktop.Notifications";
    constexpr auto makoPath = "/fr/emersion/Mako";
    constexpr auto makoInterface = "fr.emersion.Mako";
    constexpr auto makoMode = "do-not-disturb";
}

std::unique_ptr<ServerPause> ServerPause::dunst (BusThread::Bus& session)
{
    return std::unique_ptr<ServerPause> (new ServerPause (Kind::dunst, session));
}

std::unique_ptr<ServerPause> ServerPause::mako (BusThread::Bus& session)
{
    return std::unique_ptr<ServerPause> (new ServerPause (Kind::mako, session));
}

// The session is kept by reference and must outlive this object.
ServerPause::ServerPause (Kind k, BusThread::Bus& session)
    : SilentSetting (k == Kind::dunst ? "dunst" : "mako"), kind (k), bus (session)
{
}

std::optional<juce::StringArray> ServerPause::makoModes()
{
    auto* reply = bus.call (makoService, makoPath, makoInterface, "ListModes");

    if (reply == nullptr)
        return std::nullopt;

    juce::StringArray modes;
    auto read = sd_bus_message_enter_container (reply, 'a', "s");

    // Each string read gives a positive result, the end of the array 0 and an error a negative
    // one: two modes give 1, 1, 0.
    for (const char* mode = nullptr; read >= 0 && (read = sd_bus_message_read (reply, "s", &mode)) > 0;)
        modes.add (juce::String::fromUTF8 (mode));

    sd_bus_message_unref (reply);
    // A list cut short by an error is not returned, since setSilent would send it back without the
    // modes that were not read.
    return read < 0 ? std::nullopt : std::optional (modes);
}

std::optional<bool> ServerPause::isSilent()
{
    if (kind == Kind::mako)
    {
        const auto modes = makoModes();
        return modes.has_value() ? std::optional (modes->contains (makoMode)) : std::nullopt;
    }

    auto* reply = bus.call (dunstService, dunstPath, properties, "Get",
                            [] (sd_bus_message* m) { return sd_bus_message_append (m, "ss", dunstInterface, "paused"); });

    if (reply == nullptr)
        return std::nullopt;

    // sd-bus stores a D-Bus boolean in an int, so a C++ bool would be too small here.
    int paused = 0;
    const auto read = sd_bus_message_read (reply, "v", "b", &paused);
    sd_bus_message_unref (reply);
    return read < 0 ? std::nullopt : std::optional (paused != 0);
}

bool ServerPause::setSilent (bool silent)
{
    sd_bus_message* reply = nullptr;

    if (kind == Kind::mako)
    {
        // The person's own modes stay as they are around ours.
        auto modes = makoModes();

        if (! modes.has_value())
            return false;

        // Removed first in both cases, so silencing twice still leaves a single entry.
        modes->removeString (makoMode);

        if (silent)
            modes->add (makoMode);

        reply = bus.call (makoService, makoPath, makoInterface, "SetModes", [&modes] (sd_bus_message* m)
        {
            auto appended = sd_bus_message_open_container (m, 'a', "s");

            // The first error stops the appending and is returned in place of closing the array.
            for (const auto& mode : *modes)
                if (appended >= 0)
                    appended = sd_bus_message_append (m, "s", mode.toRawUTF8());

            return appended < 0 ? appended : sd_bus_message_close_container (m);
        });
    }
    else
    {
        reply = bus.call (dunstService, dunstPath, properties, "Set", [silent] (sd_bus_message* m)
        {
            return sd_bus_message_append (m, "ssv", dunstInterface, "paused", "b", silent ? 1 : 0);
        });
    }

    if (reply == nullptr)
        return false;

    sd_bus_message_unref (reply);
    return true;
}
