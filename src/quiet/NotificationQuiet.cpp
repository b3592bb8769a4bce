#include "quiet/NotificationQuiet.h"
#include "desktop/SittingLock.h"
#include "quiet/GnomeBanners.h"
#include "quiet/XfceDoNotDisturb.h"

namespace
{
    constexpr auto notifications = "org.freedesktop.Notifications";
    constexpr auto notificationsPath = "/org/freedesktop/Notifications";
    constexpr auto reason = "A meditation is running";

    constexpr auto xfceWithoutProperty = "xfce unset";
}

NotificationQuiet::NotificationQuiet (juce::PropertySet& practiceSettings, QuietWay wayToUse, juce::File noteFile)
    : BusThread ("Kalmora notification quiet"),
      settings (practiceSettings),
      way (wayToUse),
      wayIsThere (way == QuietWay::gnome ? GnomeBanners().isAvailable() : way != QuietWay::none),
      note (std::move (noteFile))
{
    putBackAfterACrash();
}

NotificationQuiet::~NotificationQuiet()
{
    // Put back before the thread is told to end, since no call is waited for after that.
    setHeld (false);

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
    setHeld (sitting && enabled && hasAWay());
}

void NotificationQuiet::setSitting (bool isSitting)
{
    sitting = isSitting;
    setHeld (sitting && isEnabled() && hasAWay());
}

std::unique_ptr<SilentSetting> NotificationQuiet::makeSetting()
{
    if (way == QuietWay::gnome)
        if (auto banners = std::make_unique<GnomeBanners>(); banners->isAvailable())
            return banners;

    if (way == QuietWay::xfce)
        return std::make_unique<XfceDoNotDisturb> (session);

    return nullptr;
}

void NotificationQuiet::putBackAfterACrash()
{
    if (! note.existsAsFile() || SittingLock::anyoneSitting())
        return;

    // Another desktop's note (the person changed desktops since) is dropped: that setting is
    // not one this start can reach.
    const auto noted = note.loadFileAsString().trim();

    if (auto setting = makeSetting(); setting != nullptr && noted.startsWith (way == QuietWay::gnome ? "gnome" : "xfce"))
    {
        if (auto* xfce = dynamic_cast<XfceDoNotDisturb*> (setting.get()))
            xfce->setExisted (noted != xfceWithoutProperty);

        if (setting->isSilent() == true)
            setting->setSilent (false);
    }

    note.deleteFile();
    session.drop();
}

void NotificationQuiet::acquire()
{
    holding = true;

    if (way == QuietWay::plasma)
    {
        if (auto* reply = session.call (notifications, notificationsPath, notifications, "Inhibit",
                                        [] (sd_bus_message* m) { return sd_bus_message_append (m, "ssa{sv}", "kalmora", reason, 0); }))
        {
            sd_bus_message_read (reply, "u", &plasmaCookie);
            sd_bus_message_unref (reply);
        }

        return;
    }

    auto setting = makeSetting();

    // Silenced already, by the person, or out of reach: theirs to keep.
    if (setting == nullptr || setting->isSilent() != false)
        return;

    const auto* xfce = dynamic_cast<XfceDoNotDisturb*> (setting.get());

    if (! note.getParentDirectory().createDirectory()
         || ! note.replaceWithText (way == QuietWay::gnome ? "gnome\n"
                                                           : (xfce->existed() ? "xfce\n" : juce::String (xfceWithoutProperty) + "\n"),
                                 false, false, "\n"))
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
    if (plasmaCookie != 0)
    {
        if (auto* reply = session.call (notifications, notificationsPath, notifications, "UnInhibit",
                                        [this] (sd_bus_message* m) { return sd_bus_message_append (m, "u", plasmaCookie); }))
            sd_bus_message_unref (reply);
        else
            session.drop();   // Plasma lifts what a client that left held

        plasmaCookie = 0;
    }

    if (silenced != nullptr && silenced->isSilent() == true)
        silenced->setSilent (false);

    forget();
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
