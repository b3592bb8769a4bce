// A sitting keeps the computer awake, and only a sitting: the real program on private buses,
// with python-dbusmock standing in for logind and for the desktop portal, and the machine's own
// GTK portal where it is installed.
#include <gtest/gtest.h>
#include "support/Eventually.h"
#include "support/Fixtures.h"
#include "support/JackCapture.h"
#include "support/PrivateBus.h"
#include <csignal>
#include <sys/socket.h>
#include <sys/un.h>

namespace
{
    constexpr auto logind = "org.freedesktop.login1";
    constexpr auto portal = "org.freedesktop.portal.Desktop";

    // Kalmora's inhibitor as logind lists it; empty when there is none.
    juce::String kalmoraInhibitor (const PrivateBus& system)
    {
        const auto list = system.call (logind, "/org/freedesktop/login1", "org.freedesktop.login1.Manager.ListInhibitors");
        return list.contains ("\"Kalmora\"") ? list : juce::String();
    }

    juce::String portalInhibitions (const PrivateBus& session)
    {
        const auto list = session.call (portal, "/org/freedesktop/portal/desktop", "org.freedesktop.DBus.Mock.ListInhibitions");
        return list.fromFirstOccurrenceOf ("array [", false, false);
    }


    // What a desktop offers: logind on the system bus (a sandbox has none), and a portal on the
    // session bus, a mock that tells what it holds or the machine's real GTK one, which answers
    // with nothing behind it outside GNOME.
    enum class Portal { none, mock, gtk };

    struct Desktop
    {
        const char* name;
        bool logind;
        Portal portal;
    };

    // The real portal and its GTK backend, started by the test's bus when first asked for.
    constexpr const char* gtkPortalServices[][2] = {
        { "org.freedesktop.portal.Desktop",            "/usr/libexec/xdg-desktop-portal" },
        { "org.freedesktop.impl.portal.desktop.gtk",   "/usr/libexec/xdg-desktop-portal-gtk" },
        { "org.freedesktop.impl.portal.PermissionStore", "/usr/libexec/xdg-permission-store" },
    };
}

class SleepWhileSitting : public RealProgram
{
protected:
    void SetUp() override
    {
        RealProgram::SetUp();
        ASSERT_TRUE (system.isRunning() && session.isRunning());
    }

    bool startLogind() { return system.startMock ({ "--template", "logind" }, logind); }

    bool startMockPortal()
    {
        return session.startMock ({ "--template", KALMORA_TEST_SUPPORT_DIR "/mock_portal.py" }, portal);
    }

    // The program on the private buses (with no system bus at all unless asked): its main
    // window, or 0.
    unsigned long startOnBuses (bool withSystemBus = true)
    {
        juce::StringPairArray environment;
        environment.set ("DBUS_SYSTEM_BUS_ADDRESS", withSystemBus ? system.getAddress()
                                                                  : "unix:path=" + root.getChildFile ("no-system-bus").getFullPathName());
        environment.set ("DBUS_SESSION_BUS_ADDRESS", session.getAddress());
        return startShowing ({}, environment);
    }

    PrivateBus system, session;
};

TEST_F (SleepWhileSitting, LogindHoldsASleepInhibitorExactlyWhileASittingRuns)
{
    ASSERT_TRUE (startLogind());
    writeSettings (durations (2, 3));
    const auto window = startOnBuses();
    ASSERT_NE (window, 0u);
    EXPECT_TRUE (kalmoraInhibitor (system).isEmpty()) << "none while stopped";

    // Through the lead-in and the meditation, until the end alarm.
    KalmoraWindow::clickStartStop (window);
    ASSERT_TRUE (eventually ([&] { return kalmoraInhibitor (system).isNotEmpty(); })) << "held in the lead-in";
    const auto held = kalmoraInhibitor (system);
    EXPECT_TRUE (held.contains ("\"sleep:idle\"")) << held;
    EXPECT_TRUE (held.contains ("\"A meditation is running\""));
    EXPECT_TRUE (held.contains ("\"block\""));
    juce::Thread::sleep (2500);
    EXPECT_TRUE (kalmoraInhibitor (system).isNotEmpty()) << "held in the meditation";
    EXPECT_TRUE (eventually ([&] { return kalmoraInhibitor (system).isEmpty(); }, 4000)) << "let go after the end";

    // Quitting mid-sitting lets go.
    KalmoraWindow::clickStartStop (window);
    ASSERT_TRUE (eventually ([&] { return kalmoraInhibitor (system).isNotEmpty(); }));
    quit (window);
    EXPECT_TRUE (eventually ([&] { return kalmoraInhibitor (system).isEmpty(); })) << "let go on quitting";
}

// Held through every service the desktop offers while the sitting runs; let go on pause, and
// by the system when the program is killed.
class SleepOnEveryDesktop : public SleepWhileSitting,
                            public ::testing::WithParamInterface<Desktop>
{
protected:
    // The services of this test's desktop on the buses: empty when they run, otherwise why the
    // test cannot run here.
    juce::String offerServices()
    {
        if (desktop.portal == Portal::gtk)
        {
            for (auto& service : gtkPortalServices)
                if (! juce::File (service[1]).existsAsFile())
                    return juce::String (service[1]) + " is not installed (xdg-desktop-portal-gtk; scripts/install-deps.sh installs it)";

            for (auto& service : gtkPortalServices)
                session.addService (service[0], service[1]);
        }

        EXPECT_TRUE (! desktop.logind || startLogind());
        EXPECT_TRUE (desktop.portal != Portal::mock || startMockPortal());
        return {};
    }

    bool logindHolds() const { return kalmoraInhibitor (system).isNotEmpty(); }
    bool portalHolds() const { return portalInhibitions (session).contains ("struct"); }

    // Every service that can tell holds it; none does.
    bool held() const { return (! desktop.logind || logindHolds()) && (desktop.portal != Portal::mock || portalHolds()); }
    bool free() const { return ! logindHolds() && ! portalHolds(); }

    const Desktop desktop = GetParam();
};

TEST_P (SleepOnEveryDesktop, HeldThroughEachServiceExactlyWhileSitting)
{
    if (const auto why = offerServices(); why.isNotEmpty())
        GTEST_SKIP() << why;

    ASSERT_FALSE (HasFailure());
    const auto held = [&] { return this->held(); };
    const auto free = [&] { return this->free(); };

    writeSettings (durations (0, 600));
    const auto window = startOnBuses (desktop.logind);
    ASSERT_NE (window, 0u);
    EXPECT_TRUE (free()) << "none while stopped";

    KalmoraWindow::clickStartStop (window);
    ASSERT_TRUE (eventually (held, 8000)) << "held while sitting; logind lists: " << kalmoraInhibitor (system)
                                          << "; the mock portal: " << portalInhibitions (session);

    if (desktop.portal == Portal::mock)
    {
        const auto inhibitions = portalInhibitions (session);
        EXPECT_TRUE (inhibitions.contains ("uint32 4")) << "suspend only, not the screensaver: " << inhibitions;
        EXPECT_TRUE (inhibitions.contains ("\"A meditation is running\""));
    }

    KalmoraWindow::clickStartStop (window);
    EXPECT_TRUE (eventually (free)) << "let go on pause";

    KalmoraWindow::clickStartStop (window);
    ASSERT_TRUE (eventually (held)) << "held again on resuming";
    app->kill (SIGKILL);
    app->waitForExit (5000);
    EXPECT_TRUE (eventually (free)) << "let go when the program is killed";
}

// A short sitting looked at throughout: held from the click to the end bell and let go within a
// second of it; held again in the next, and let go within a second of quitting.
TEST_P (SleepOnEveryDesktop, LetGoWithinASecondOfTheEndAndOfQuitting)
{
    if (const auto why = offerServices(); why.isNotEmpty())
        GTEST_SKIP() << why;

    ASSERT_FALSE (HasFailure());
    writeSettings (durations (1, 2));
    const auto window = startOnBuses (desktop.logind);
    ASSERT_NE (window, 0u);
    ASSERT_TRUE (alarmLoaded());

    KalmoraWindow::clickStartStop (window);
    const auto clicked = juce::Time::getMillisecondCounter();
    const auto since = [&] { return (int) (juce::Time::getMillisecondCounter() - clicked); };
    ASSERT_TRUE (eventually ([&] { return held(); }, 2000)) << "held once the sitting starts";

    // The end bell rings at the tick after the three seconds' end.
    while (since() < 2900)
    {
        if (! held())
        {
            ADD_FAILURE() << "let go " << since() << " ms after the click, before the end";
            break;
        }

        juce::Thread::sleep (100);
    }

    EXPECT_TRUE (eventually ([&] { return free(); }, juce::jmax (0, 3100 + 1000 - since())))
        << "still held a second after the end; logind lists: " << kalmoraInhibitor (system)
        << "; the mock portal: " << portalInhibitions (session);

    KalmoraWindow::clickStartStop (window);
    ASSERT_TRUE (eventually ([&] { return held(); }, 2000)) << "held in the next sitting";
    quit (window);
    EXPECT_TRUE (eventually ([&] { return free(); }, 1000)) << "still held a second after quitting";
}

INSTANTIATE_TEST_SUITE_P (Desktops, SleepOnEveryDesktop,
                          ::testing::Values (Desktop { "LogindAlone", true, Portal::none },
                                             Desktop { "PortalAloneAsInASandbox", false, Portal::mock },
                                             Desktop { "LogindAndPortal", true, Portal::mock },
                                             Desktop { "LogindAndTheRealGtkPortal", true, Portal::gtk }),
                          [] (const auto& test) { return std::string (test.param.name); });

// No bus at all, a bus that takes the connection but never answers, and an accessibility bus
// that does the same behind a working session bus: the sitting rings on time all the same.
TEST_F (RealProgram, NoBusOrASilentBusNeverHoldsUpTheBell)
{
    // A socket that takes connections into its backlog and never reads or writes.
    const auto silentPath = root.getChildFile ("silent-bus").getFullPathName();
    const auto silent = socket (AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    silentPath.copyToUTF8 (address.sun_path, sizeof (address.sun_path));
    ASSERT_EQ (bind (silent, (sockaddr*) &address, sizeof (address)), 0);
    ASSERT_EQ (listen (silent, 16), 0);
    const auto silentBus = "unix:path=" + silentPath;

    // Accessibility switched on, its bus the silent one.
    PrivateBus session;
    ASSERT_TRUE (session.startMock ({ "--template", KALMORA_TEST_SUPPORT_DIR "/mock_a11y_bus.py",
                                      "--parameters", "{\"address\": \"" + silentBus + "\"}" },
                                    "org.a11y.Bus"));

    struct Buses { const char* what; juce::String system, session; };
    const auto noBus = "unix:path=" + root.getChildFile ("no-bus-here").getFullPathName();
    const Buses cases[] = { { "no bus", noBus, noBus },
                            { "silent buses", silentBus, silentBus },
                            { "a silent accessibility bus", noBus, session.getAddress() } };

    for (const auto& buses : cases)
    {
        SCOPED_TRACE (buses.what);
        writeSettings (durations (1, 2));
        juce::StringPairArray environment;
        environment.set ("DBUS_SYSTEM_BUS_ADDRESS", buses.system);
        environment.set ("DBUS_SESSION_BUS_ADDRESS", buses.session);
        const auto window = startShowing ({}, environment);
        ASSERT_NE (window, 0u);

        JackCapture capture;
        ASSERT_TRUE (capture.connectTo ("Kalmora"));
        ASSERT_TRUE (alarmLoaded());

        // By now the program has asked for the accessibility bus and is joining it.
        juce::Thread::sleep (500);

        const auto clicked = SoundRecorder::now();
        KalmoraWindow::clickStartStop (window);
        EXPECT_TRUE (eventually ([&] { return capture.onsets (true).size() >= 2; }, 8000));
        juce::Thread::sleep (1000);

        // A call waiting on the bus would hold the message thread for its 2-s deadline, and the
        // chime with it; the end comes when the meditation is over on the program's clock, no
        // later than a meditation after the chime.
        const auto onsets = capture.onsets (true);
        ASSERT_EQ (onsets.size(), 2u);
        const auto chime = (double) (onsets[0] - clicked) / 1.0e6;
        const auto end = (double) (onsets[1] - clicked) / 1.0e6;
        EXPECT_GE (chime, 1.1);
        EXPECT_LT (chime, 1.9) << "held up";
        EXPECT_GE (end, 1.0 + 2.0 + 0.05);
        EXPECT_LE (end - chime, 2.0 + 0.15);

        quit (window);
    }

    close (silent);
}
