// Notifications quiet while sitting, as each desktop shows it: the real program on a private
// session bus under the virtual display, with the real notification servers of Xfce
// (xfce4-notifyd, with xfconfd), MATE (mate-notification-daemon, with dconf) and dunst, where a
// notification sent during the sitting draws no banner and one sent after it does; GNOME's real
// settings store (dconf, read back with gsettings), as GNOME Shell cannot run here, and
// Cinnamon's, whose server is Cinnamon itself; and
// python-dbusmock standing in for Plasma's server.
#include <gtest/gtest.h>
#include "desktop/SittingLock.h"
#include "support/Eventually.h"
#include "support/Fixtures.h"
#include "support/PrivateBus.h"
#include <csignal>
#include <string_view>
#include <sys/stat.h>

namespace
{
    struct Desktop
    {
        const char* name;
        const char* currentDesktop;   // XDG_CURRENT_DESKTOP
        const char* serverFile;       // the notification server's installed D-Bus service, if real
        const char* store;            // the settings service it keeps do-not-disturb in, if any
        const char* dconfKey;         // where dconf keeps it, for a setting of GSettings'
    };

    const Desktop gnome  { "GNOME",  "ubuntu:GNOME", nullptr, "ca.desrt.dconf", "/org/gnome/desktop/notifications/show-banners" };
    const Desktop xfce   { "Xfce",   "XFCE", "org.xfce.xfce4-notifyd.Notifications", "org.xfce.Xfconf", nullptr };
    const Desktop cinnamon { "Cinnamon", "X-Cinnamon", nullptr, "ca.desrt.dconf", "/org/cinnamon/desktop/notifications/display-notifications" };
    const Desktop mate   { "MATE",   "MATE", "org.freedesktop.mate.Notifications", "ca.desrt.dconf", "/org/mate/notification-daemon/do-not-disturb" };
    // Under Xfce's name: what draws the banners decides, not the desktop's name.
    const Desktop dunst  { "dunst",  "XFCE", "org.knopwob.dunst", nullptr, nullptr };
    const Desktop plasma { "Plasma", "KDE",  nullptr, nullptr, nullptr };

    constexpr auto notificationServer = "org.freedesktop.Notifications";

    juce::File makeFolder (const juce::File& parent, const char* name)
    {
        auto folder = parent.getChildFile (name);
        folder.createDirectory();
        chmod (folder.getFullPathName().toRawUTF8(), 0700);
        return folder;
    }

    struct Ran
    {
        int exitCode = -1;
        juce::String output;   // what it printed, both streams
    };
}

class QuietWhileSitting : public RealProgram,
                          public ::testing::WithParamInterface<Desktop>
{
protected:
    void SetUp() override
    {
        RealProgram::SetUp();
        ASSERT_TRUE (session.isRunning());

        if (desktop.store != nullptr)
        {
            ASSERT_TRUE (session.addInstalledService (desktop.store)) << desktop.store << " is not installed (scripts/install-deps.sh installs it)";
        }

        if (desktop.serverFile != nullptr)
        {
            ASSERT_TRUE (session.addInstalledService (notificationServer, desktop.serverFile))
                << desktop.serverFile << " is not installed (scripts/install-deps.sh installs it)";
        }

        if (is (plasma))
        {
            ASSERT_TRUE (session.startMock ({ "--template", KALMORA_TEST_SUPPORT_DIR "/mock_plasma_notifications.py" }, notificationServer));
        }
    }

    // Where the desktop's services keep their settings.
    juce::StringPairArray storeEnvironment() const
    {
        juce::StringPairArray environment;
        environment.set ("XDG_CONFIG_HOME", configHome.getFullPathName());
        environment.set ("XDG_RUNTIME_DIR", runtimeDir.getFullPathName());
        environment.set ("GSETTINGS_BACKEND", "dconf");
        return environment;
    }

    juce::StringPairArray desktopEnvironment() const
    {
        auto environment = storeEnvironment();
        environment.set ("DBUS_SESSION_BUS_ADDRESS", session.getAddress());
        return environment;
    }

    // A desktop tool run in this desktop.
    Ran tool (const juce::StringArray& command) const
    {
        juce::StringArray line { "env" };
        const auto environment = desktopEnvironment();

        for (auto& key : environment.getAllKeys())
            line.add (key + "=" + environment[key]);

        line.addArray (command);
        juce::ChildProcess child;
        Ran ran;

        if (! child.start (line))
            return ran;

        ran.output = child.readAllProcessOutput().trim();
        child.waitForProcessToFinish (10000);
        ran.exitCode = (int) child.getExitCode();
        return ran;
    }

    Ran gdbus (const juce::String& destination, const juce::String& path, const juce::String& method,
               const juce::StringArray& arguments = {}) const
    {
        juce::StringArray command { "gdbus", "call", "--session", "--dest", destination, "--object-path", path, "--method", method, "--" };
        command.addArray (arguments);
        return tool (command);
    }

    // A boolean as gsettings or a D-Bus reply prints it; nothing for anything else, a failed
    // look included.
    static std::optional<bool> boolean (const Ran& ran)
    {
        if (ran.exitCode != 0)
            return std::nullopt;

        if (ran.output == "true" || ran.output == "(<true>,)")
            return true;

        if (ran.output == "false" || ran.output == "(<false>,)")
            return false;

        return std::nullopt;
    }

    // What Xfce's setting holds: "true", "false", "unset" when it was never set, or nothing when
    // xfconfd could not be asked.
    std::optional<juce::String> xfceProperty() const
    {
        const auto ran = gdbus ("org.xfce.Xfconf", "/org/xfce/Xfconf", "org.xfce.Xfconf.GetProperty", { "xfce4-notifyd", "/do-not-disturb" });

        if (ran.exitCode != 0)
            return ran.output.contains ("PropertyNotFound") || ran.output.contains ("ChannelNotFound") ? std::optional<juce::String> ("unset")
                                                                                                        : std::nullopt;

        const auto value = boolean (ran);
        return value.has_value() ? std::optional<juce::String> (*value ? "true" : "false") : std::nullopt;
    }

    // Whether notifications are silenced now, by the setting or by an inhibition of Kalmora's;
    // nothing when the look failed.
    std::optional<bool> silenced() const
    {
        if (is (gnome))
        {
            const auto shown = boolean (tool ({ "gsettings", "get", "org.gnome.desktop.notifications", "show-banners" }));
            return shown.has_value() ? std::optional (! *shown) : std::nullopt;
        }

        if (is (cinnamon))
        {
            const auto shown = boolean (tool ({ "gsettings", "get", "org.cinnamon.desktop.notifications", "display-notifications" }));
            return shown.has_value() ? std::optional (! *shown) : std::nullopt;
        }

        if (is (mate))
            return boolean (tool ({ "gsettings", "get", "org.mate.NotificationDaemon", "do-not-disturb" }));

        if (is (xfce))
        {
            const auto property = xfceProperty();
            return property.has_value() ? std::optional (*property == "true") : std::nullopt;
        }

        if (is (dunst))
            return boolean (gdbus (notificationServer, "/org/freedesktop/Notifications", "org.freedesktop.DBus.Properties.Get",
                                   { "org.dunstproject.cmd0", "paused" }));

        const auto held = session.call (notificationServer, "/org/freedesktop/Notifications", "org.freedesktop.DBus.Mock.ListInhibitions");
        return held.contains ("array") ? std::optional (held.contains ("\"kalmora\"")) : std::nullopt;
    }

    // Whether the person's store holds a value of its own (not the default): nothing when it
    // could not be read, or the way keeps none.
    std::optional<bool> keepsAValue() const
    {
        if (is (xfce))
        {
            const auto property = xfceProperty();
            return property.has_value() ? std::optional (*property != "unset") : std::nullopt;
        }

        if (desktop.dconfKey == nullptr)
            return std::nullopt;

        const auto ran = tool ({ "dconf", "read", desktop.dconfKey });
        return ran.exitCode == 0 ? std::optional (ran.output.isNotEmpty()) : std::nullopt;
    }

    // The person's own do-not-disturb, as the desktop's settings set it.
    void personSilences (bool silent) const
    {
        const juce::String value (silent ? "true" : "false");
        Ran ran;

        if (is (gnome))
            ran = tool ({ "gsettings", "set", "org.gnome.desktop.notifications", "show-banners", silent ? "false" : "true" });
        else if (is (cinnamon))
            ran = tool ({ "gsettings", "set", "org.cinnamon.desktop.notifications", "display-notifications", silent ? "false" : "true" });
        else if (is (mate))
            ran = tool ({ "gsettings", "set", "org.mate.NotificationDaemon", "do-not-disturb", value });
        else if (is (xfce))
            ran = tool ({ "xfconf-query", "-c", "xfce4-notifyd", "-p", "/do-not-disturb", "-n", "-t", "bool", "-s", value });
        else
            ran = tool ({ "dunstctl", "set-paused", value });

        ASSERT_EQ (ran.exitCode, 0) << ran.output;
        ASSERT_EQ (silenced(), silent);
    }

    unsigned long startQuiet (bool optionOn = true)
    {
        juce::StringPairArray practice;
        practice.set ("quietNotifications", optionOn ? "1" : "0");
        EXPECT_TRUE (SettingsDocument::write (home.getChildFile (".Kalmora/Practice.settings"), practice));
        writeSettings (durations (0, 600));

        auto environment = desktopEnvironment();
        environment.set ("XDG_CURRENT_DESKTOP", desktop.currentDesktop);
        return startShowing ({}, environment);
    }

    bool sitting() const { return SittingLock::anyoneSitting (home.getChildFile (".Kalmora/Sitting.lock")); }

    // A click on the start/stop toggle, and the sitting started or paused by it.
    void toggle (unsigned long window, bool toSitting) const
    {
        KalmoraWindow::clickStartStop (window);
        ASSERT_TRUE (eventually ([&] { return sitting() == toSitting; })) << (toSitting ? "not started" : "not paused");
    }

    bool is (const Desktop& other) const { return std::string_view (desktop.name) == other.name; }

    juce::File note() const { return home.getChildFile (".Kalmora/Notifications.silenced"); }

    const Desktop desktop = GetParam();
    const juce::File configHome = makeFolder (root, "config"), runtimeDir = makeFolder (root, "runtime");
    PrivateBus session { storeEnvironment() };
};

TEST_P (QuietWhileSitting, SilencedFromTheStartToAPauseAndToQuittingAndLeftAsItWas)
{
    const auto window = startQuiet();
    ASSERT_NE (window, 0u);
    EXPECT_EQ (silenced(), false) << "not before the sitting";

    toggle (window, true);
    EXPECT_TRUE (eventually ([&] { return silenced() == true; }, 8000)) << "silenced while sitting";

    toggle (window, false);
    EXPECT_TRUE (eventually ([&] { return silenced() == false; })) << "as before on pause";

    if (! is (dunst) && ! is (plasma))
    {
        EXPECT_EQ (keepsAValue(), false) << "a setting that was never set is left unset again";
    }

    toggle (window, true);
    ASSERT_TRUE (eventually ([&] { return silenced() == true; }, 8000)) << "silenced again on resuming";
    quit (window);
    EXPECT_EQ (silenced(), false) << "as before once it has quit";
    EXPECT_FALSE (note().exists());
}

TEST_P (QuietWhileSitting, WithTheOptionOffNothingIsSilenced)
{
    const auto window = startQuiet (false);
    ASSERT_NE (window, 0u);
    toggle (window, true);

    // Nothing answers "not yet": a moment well beyond the quiet's own reaction.
    juce::Thread::sleep (1000);
    EXPECT_EQ (silenced(), false);
    quit (window);
}

INSTANTIATE_TEST_SUITE_P (Desktops, QuietWhileSitting, ::testing::Values (gnome, cinnamon, xfce, mate, dunst, plasma),
                          [] (const auto& instance) { return std::string (instance.param.name); });

// Where do-not-disturb is a setting, it is the person's: theirs before the sitting, or changed
// during it, is never undone; and a crash leaves it silenced only until the next start.
class QuietSetting : public QuietWhileSitting {};

TEST_P (QuietSetting, APersonsOwnDoNotDisturbIsLeftAlone)
{
    // The first start asks the server its name, so a server started on demand runs from here.
    auto window = startQuiet();
    ASSERT_NE (window, 0u);
    quit (window);

    // Silenced before the sitting: still silenced after it. What the quiet does at a start and
    // a pause is done by the time the program has quit.
    personSilences (true);
    window = startQuiet();
    ASSERT_NE (window, 0u);
    toggle (window, true);
    toggle (window, false);
    quit (window);
    EXPECT_EQ (silenced(), true) << "theirs before the sitting";
    EXPECT_FALSE (note().exists()) << "nothing of ours to put back";

    // Let show during the sitting (the note goes once it is seen), then silenced again by the
    // person: theirs too.
    personSilences (false);
    window = startQuiet();
    ASSERT_NE (window, 0u);
    toggle (window, true);
    ASSERT_TRUE (eventually ([&] { return silenced() == true && note().existsAsFile(); }, 8000));
    personSilences (false);
    EXPECT_TRUE (eventually ([&] { return ! note().exists(); })) << "seen as the person's";
    EXPECT_EQ (silenced(), false) << "letting them show is not undone during the sitting";
    personSilences (true);
    toggle (window, false);
    quit (window);
    EXPECT_EQ (silenced(), true) << "silenced by the person during the sitting: theirs";
}

TEST_P (QuietSetting, AKilledSittingLeavesItSilencedOnlyUntilTheNextStart)
{
    auto window = startQuiet();
    ASSERT_NE (window, 0u);
    toggle (window, true);
    ASSERT_TRUE (eventually ([&] { return silenced() == true; }, 8000));
    app->kill (SIGKILL);
    app->waitForExit (5000);
    EXPECT_EQ (silenced(), true) << "nothing could put it back";
    EXPECT_TRUE (note().existsAsFile());

    window = startQuiet();
    ASSERT_NE (window, 0u);
    EXPECT_TRUE (eventually ([&] { return silenced() == false; })) << "put back at the next start";
    EXPECT_TRUE (eventually ([&] { return ! note().exists(); }));

    if (! is (dunst))
    {
        EXPECT_EQ (keepsAValue(), false) << "unset, as it was";
    }

    quit (window);
}

INSTANTIATE_TEST_SUITE_P (Desktops, QuietSetting, ::testing::Values (gnome, cinnamon, xfce, mate, dunst),
                          [] (const auto& instance) { return std::string (instance.param.name); });

// What the server itself does: no banner for a notification sent during the sitting, and one
// for a notification sent after it.
class BannersWhileSitting : public QuietWhileSitting
{
protected:
    // The server's banners on the screen now: its visible windows (dunst's carry no process,
    // but its own class). Nothing until the server runs.
    std::optional<int> banners() const
    {
        const auto server = session.ownerProcess (notificationServer);

        if (server <= 0)
            return std::nullopt;

        const auto found = is (dunst) ? TestDisplay::run ({ "xdotool", "search", "--onlyvisible", "--class", "^Dunst$" })
                                      : TestDisplay::run ({ "xdotool", "search", "--onlyvisible", "--pid", juce::String (server) });
        auto windows = juce::StringArray::fromLines (found);
        windows.removeEmptyStrings();
        return windows.size();
    }

    juce::uint32 notify (const juce::String& summary) const
    {
        const auto ran = gdbus (notificationServer, "/org/freedesktop/Notifications", "org.freedesktop.Notifications.Notify",
                                { "test", "0", "''", "'" + summary + "'", "body", "[]", "{}", "-1" });
        return ran.exitCode == 0 ? (juce::uint32) ran.output.fromFirstOccurrenceOf ("uint32 ", false, false).getLargeIntValue() : 0;
    }

    void close (juce::uint32 id) const
    {
        const auto ran = gdbus (notificationServer, "/org/freedesktop/Notifications", "org.freedesktop.Notifications.CloseNotification",
                                { "uint32 " + juce::String (id) });
        EXPECT_EQ (ran.exitCode, 0) << ran.output;
    }
};

TEST_P (BannersWhileSitting, NoBannerDuringTheSittingAndOneAfterIt)
{
    const auto window = startQuiet();
    ASSERT_NE (window, 0u);

    // Started by Kalmora asking its name, as a desktop's bus starts it for the first notification.
    ASSERT_TRUE (eventually ([&] { return banners().has_value(); }, 8000)) << "the server never ran";

    // Drawn before the sitting: the look sees what the server draws, and how soon.
    const auto sent = juce::Time::getMillisecondCounter();
    const auto before = notify ("Before the sitting");
    ASSERT_NE (before, 0u);
    ASSERT_TRUE (eventually ([&] { return banners() > 0; }, 8000)) << "no banner before the sitting";
    const auto drawnWithinMs = (int) (juce::Time::getMillisecondCounter() - sent);
    close (before);
    ASSERT_TRUE (eventually ([&] { return banners() == 0; }, 8000)) << "still drawn once closed";

    toggle (window, true);
    ASSERT_TRUE (eventually ([&] { return silenced() == true; }, 8000));
    ASSERT_NE (notify ("During the sitting"), 0u);

    // No banner has no moment of its own: given several times what the first one took.
    juce::Thread::sleep (juce::jmax (1000, 4 * drawnWithinMs));
    EXPECT_EQ (banners(), 0) << "a banner was drawn during the sitting";
    TestDisplay::keepScreenshot (juce::String ("during-") + desktop.name);

    toggle (window, false);
    ASSERT_TRUE (eventually ([&] { return silenced() == false; }));
    ASSERT_NE (notify ("After the sitting"), 0u);
    EXPECT_TRUE (eventually ([&] { return banners() > 0; }, 8000)) << "no banner after the sitting";
    TestDisplay::keepScreenshot (juce::String ("after-") + desktop.name);
    quit (window);
}

INSTANTIATE_TEST_SUITE_P (Servers, BannersWhileSitting, ::testing::Values (xfce, mate, dunst),
                          [] (const auto& instance) { return std::string (instance.param.name); });
