/*
 * Talks to xfconfd over the session bus to read one boolean property and to write it back.
 * isSilent() tells three cases apart: a value, no property yet, and an answer that can't be had.
 * It reports through readExistence() whether the property was there, and setSilent() looks at
 * existed to choose between writing false and removing the property.
 */
#include "quiet/XfceDoNotDisturb.h"

namespace
{
    constexpr auto service = "org.xfce.Xfconf";
    constexpr auto path = "/org/xfce/Xfconf";
    constexpr auto interface = "org.xfce.Xfconf";
    constexpr auto channel = "xfce4-notifyd";
    constexpr auto property = "/do-not-disturb";
}

std::optional<bool> XfceDoNotDisturb::isSilent()
{
    juce::String error;
    auto* reply = bus.call (service, path, interface, "GetProperty",
                            [] (sd_bus_message* m) { return sd_bus_message_append (m, "ss", channel, property); },
                            &error);

    if (reply == nullptr)
    {
        // Neither the property nor, before anything of xfce4-notifyd's is set, its channel.
        if (! error.endsWith (".PropertyNotFound") && ! error.endsWith (".ChannelNotFound"))
            return std::nullopt;

        // A missing property is a known state, so the answer is false; nullopt is kept for when
        // the state can't be told.
        readExistence (false);
        return false;
    }

    int value = 0;
    const auto read = sd_bus_message_read (reply, "v", "b", &value);
    sd_bus_message_unref (reply);

    // A variant holding something other than a boolean ends here too, before any existence is
    // reported.
    if (read < 0)
        return std::nullopt;

    readExistence (true);
    return value != 0;
}

bool XfceDoNotDisturb::setSilent (bool silent)
{
    sd_bus_message* reply = nullptr;

    // Only turning silence off where no property existed resets it; the closing 0 keeps the reset
    // from being recursive.
    if (! silent && ! existed)
        reply = bus.call (service, path, interface, "ResetProperty",
                          [] (sd_bus_message* m) { return sd_bus_message_append (m, "ssb", channel, property, 0); });
    else
        reply = bus.call (service, path, interface, "SetProperty",
                          [silent] (sd_bus_message* m)
                          {
                              return sd_bus_message_append (m, "ssv", channel, property, "b", silent ? 1 : 0);
                          });

    if (reply == nullptr)
        return false;

    sd_bus_message_unref (reply);
    return true;
}
