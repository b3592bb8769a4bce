/*
 * Silences desktop notifications for the length of a sitting and restores them afterwards. The
 * message thread only decides whether silence is wanted: setSitting and setEnabled combine into
 * setHeld, and the bus thread does the work in begin, acquire, check and release. Each acquire
 * asks the notification server again which way applies, then either takes a Plasma inhibition or
 * writes a note and changes a setting. The note is written just before the change and deleted by
 * forget, so begin can undo a change left by a crash.
 */
#include "quiet/NotificationQuiet.h"
#include "desktop/SittingLock.h"
#include "quiet/GSettingsSwitch.h"
#include "quiet/ServerPause.h"
#include "quiet/XfceDoNotDisturb.h"
#include "common/Texts.h"

namespace
{
    constexpr auto notifications = "org.freedesktop.Notifications";
    constexpr auto notificationsPath = "/org/freedesktop/Notifications";
    constexpr auto reason = N_ ("A meditation is running");

    // The ways that leave a note. Plasma is absent because its inhibition is never noted.
    constexpr QuietWay notedWays[] = { QuietWay::gnome, QuietWay::xfce, QuietWay::dunst, QuietWay::mako,
                                       QuietWay::cinnamon, QuietWay::mate };
}

NotificationQuiet::NotificationQuiet (juce::PropertySet& practiceSettings, juce::String currentDesktops,
                                      juce::File noteFile, Bus::Opener sessionBus)
    : BusThread ("Kalmora notification quiet"),
      settings (practiceSettings),
      desktops (std::move (currentDesktops)),
      note (std::move (noteFile)),
      session (*this, sessionBus)
{
    // Started last, when every member the thread uses has been built.
    startNow();
}

NotificationQuiet::~NotificationQuiet()
{
    // Put back before the thread is told to end, since no call is waited for after that.
    setHeld (false);

    // Waits at most 5 seconds, in steps of 10 ms, for release to clear holding on the bus thread.
    for (int waited = 0; holding && waited < 5000; waited += 10)
        juce::Thread::sleep (10);

    stopHolding();
}

juce::File NotificationQuiet::defaultNoteFile()
{
    return juce::File ("~/.Kalmora/Notifications.silenced");
}

bool NotificationQuiet::isEnabled() const
{
    return settings.getBoolValue (optionKey, false);
}

void NotificationQuiet::setEnabled (bool enabled)
{
    settings.setValue (optionKey, enabled ? "1" : "0");
    setHeld (sitting && enabled);
}

void NotificationQuiet::setSitting (bool isSitting)
{
    sitting = isSitting;
    setHeld (sitting && isEnabled());
}

std::optional<QuietWay> NotificationQuiet::getWay() const
{
    // -1 means the way has not been chosen yet, which differs from a known none.
    const auto known = chosen.load();
    return known < 0 ? std::nullopt : std::optional ((QuietWay) known);
}

void NotificationQuiet::chooseWay()
{
    std::optional<std::pair<juce::String, juce::String>> server;

    if (auto* reply = session.call (notifications, notificationsPath, notifications, "GetServerInformation"))
    {
        const char* name = nullptr;
        const char* vendor = nullptr;

        // Both strings point into the reply, so they are copied before it is released.
        if (sd_bus_message_read (reply, "ss", &name, &vendor) >= 0)
            server = std::pair (juce::String::fromUTF8 (name), juce::String::fromUTF8 (vendor));

        sd_bus_message_unref (reply);
    }

    way = chooseQuietWay (server, desktops);

    // A settings store that is not there silences nothing.
    if (way == QuietWay::gnome || way == QuietWay::cinnamon || way == QuietWay::mate)
        if (makeSetting (way) == nullptr)
            way = QuietWay::none;

    // The first answer always differs from -1, so listeners hear even of none; after that only a
    // changed way is sent.
    if (chosen.exchange ((int) way) != (int) way)
        sendChangeMessage();
}

std::unique_ptr<SilentSetting> NotificationQuiet::makeSetting (QuietWay wayToUse)
{
    std::unique_ptr<GSettingsSwitch> stored;

    switch (wayToUse)
    {
        case QuietWay::gnome:    stored = GSettingsSwitch::gnome(); break;
        case QuietWay::cinnamon: stored = GSettingsSwitch::cinnamon(); break;
        case QuietWay::mate:     stored = GSettingsSwitch::mate(); break;
        case QuietWay::xfce:     return std::make_unique<XfceDoNotDisturb> (session);
        case QuietWay::dunst:    return ServerPause::dunst (session);
        case QuietWay::mako:     return ServerPause::mako (session);
        case QuietWay::plasma:
        case QuietWay::none:     return nullptr;
    }

    return stored != nullptr && stored->isAvailable() ? std::move (stored) : nullptr;
}

void NotificationQuiet::begin()
{
    putBackAfterACrash();
    chooseWay();
}

void NotificationQuiet::putBackAfterACrash()
{
    if (! note.existsAsFile() || SittingLock::anyoneSitting())
        return;

    // Put back the way that was silenced, even when another is used now: the person may have
    // changed desktops since.
    const auto noted = note.loadFileAsString().trim();

    // recall runs before isSilent so that the note, not the value we left behind, decides whether
    // the key was once set. With "gnome unset", GNOME's setting matches and setSilent (false)
    // resets the key.
    for (auto notedWay : notedWays)
        if (auto setting = makeSetting (notedWay); setting != nullptr && setting->recall (noted))
        {
            if (setting->isSilent() == true)
                setting->setSilent (false);

            break;
        }

    note.deleteFile();
    session.drop();
}

void NotificationQuiet::acquire()
{
    holding = true;
    chooseWay();

    if (way == QuietWay::plasma)
    {
        // The trailing 0 is the number of entries in the hints dictionary, which is sent empty.
        if (auto* reply = session.call (notifications, notificationsPath, notifications, "Inhibit",
                                        [] (sd_bus_message* m) { return sd_bus_message_append (m, "ssa{sv}", "kalmora", tr (reason).toRawUTF8(), 0); }))
        {
            sd_bus_message_read (reply, "u", &plasmaCookie);
            sd_bus_message_unref (reply);
        }

        return;
    }

    // The isSilent result below is unequal to false both when silenced and when unreadable. That
    // call also fixes the existence that noteText writes, so it has to come before the note.
    auto setting = makeSetting (way);

    // Silenced already, by the person, or out of reach: theirs to keep.
    if (setting == nullptr || setting->isSilent() != false)
        return;

    if (! note.getParentDirectory().createDirectory()
         || ! note.replaceWithText (setting->noteText() + "\n", false, false, "\n"))
        return;   // without the note a crash could leave them silenced for good

    if (setting->setSilent (true))
        silenced = std::move (setting);
    else
        note.deleteFile();
}

void NotificationQuiet::check()
{
    // Let show again by the person: the setting is theirs from now on.
    if (silenced != nullptr && silenced->isSilent() == false)
        forget();
}

void NotificationQuiet::release()
{
    // Zero means no inhibition is held.
    if (plasmaCookie != 0)
    {
        if (auto* reply = session.call (notifications, notificationsPath, notifications, "UnInhibit",
                                        [this] (sd_bus_message* m) { return sd_bus_message_append (m, "u", plasmaCookie); }))
            sd_bus_message_unref (reply);
        else
            session.drop();   // Plasma lifts what a client that left held

        plasmaCookie = 0;
    }

    // A setting that cannot be read compares unequal to true and is not written.
    if (silenced != nullptr && silenced->isSilent() == true)
        silenced->setSilent (false);

    forget();
    // Cleared last, because the destructor waits on it as the sign that release has finished.
    holding = false;
}

void NotificationQuiet::forget()
{
    silenced.reset();
    note.deleteFile();
}

void NotificationQuiet::finish()
{
    session.drop();
}
