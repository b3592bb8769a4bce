// The real program's windows, each opened for the first time under a window manager that does
// what many do: it puts a newly mapped window into a frame made in the corner of the screen,
// and moves the frame to where the window asked to be a moment later. A window must end up
// where the program put it, not in the corner.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <gtest/gtest.h>
#include "bells/BellsWindow.h"
#include "journal/JournalWindow.h"
#include "preferences/PreferencesWindow.h"
#include "support/Eventually.h"
#include "support/Fixtures.h"
#include <atomic>
#include <chrono>
#include <thread>

namespace
{
    // The manager, on a connection of its own, in a thread of its own. A move a framed window
    // asks for is carried out, frame and all, in screen coordinates as the ICCCM has it; one
    // asked for before the frame is placed is where the frame goes.
    class FramingManager final
    {
    public:
        FramingManager()
            : display (x().xOpenDisplay (nullptr))
        {
            if (display == nullptr)
                return;

            x().xSelectInput (display, x().xDefaultRootWindow (display), SubstructureRedirectMask | SubstructureNotifyMask);
            x().xSync (display, False);
            thread = std::thread ([this] { run(); });
        }

        ~FramingManager()
        {
            stop = true;

            if (thread.joinable())
                thread.join();

            if (display != nullptr)
                x().xCloseDisplay (display);
        }

        bool isRunning() const noexcept { return display != nullptr; }

        // How many windows it has framed, and whether it has placed them all.
        int framedWindows() const noexcept { return framing; }
        bool hasPlacedAll() const noexcept { return placed == framing; }

    private:
        struct Framed
        {
            ::Window client, frame;
            int x, y, width, height;
            std::chrono::steady_clock::time_point placeAt;
            bool isPlaced = false;
        };

        static juce::X11Symbols& x() { return *juce::X11Symbols::getInstance(); }

        void run()
        {
            while (! stop)
            {
                while (x().xPending (display) > 0)
                {
                    XEvent event;
                    x().xNextEvent (display, &event);

                    if (event.type == MapRequest)
                        frame (event.xmaprequest.window);
                    else if (event.type == ConfigureRequest)
                        configure (event.xconfigurerequest);
                }

                for (auto& f : framed)
                {
                    if (! f.isPlaced && std::chrono::steady_clock::now() >= f.placeAt)
                    {
                        f.isPlaced = true;
                        place (f);
                        ++placed;
                    }
                }

                std::this_thread::sleep_for (std::chrono::milliseconds (2));
            }
        }

        void frame (::Window client)
        {
            // Mapped again once framed (JUCE maps a window it brings to the front): only mapped.
            for (auto& f : framed)
            {
                if (f.client == client)
                {
                    x().xMapWindow (display, client);
                    x().xSync (display, False);
                    return;
                }
            }

            ::Window root;
            int cx = 0, cy = 0;
            unsigned int w = 1, h = 1, border = 0, depth = 0;
            x().xGetGeometry (display, client, &root, &cx, &cy, &w, &h, &border, &depth);

            XSetWindowAttributes attributes {};
            const auto f = x().xCreateWindow (display, root, 0, 0, w, h, 0, CopyFromParent, InputOutput, nullptr, 0, &attributes);
            x().xSelectInput (display, f, SubstructureRedirectMask);
            x().xReparentWindow (display, client, f, 0, 0);
            x().xMapWindow (display, client);
            x().xMapWindow (display, f);
            x().xSync (display, False);

            // Framed, not yet placed: as long as a manager may take to choose the place.
            framed.push_back ({ client, f, cx, cy, (int) w, (int) h,
                                std::chrono::steady_clock::now() + std::chrono::milliseconds (300) });
            ++framing;
        }

        void configure (const XConfigureRequestEvent& request)
        {
            for (auto& f : framed)
            {
                if (f.client != request.window)
                    continue;

                f.x = request.x;
                f.y = request.y;
                f.width = request.width;
                f.height = request.height;

                if (f.isPlaced)
                    place (f);

                return;
            }

            // Not framed (not mapped yet): as asked.
            x().xMoveResizeWindow (display, request.window, request.x, request.y,
                                   (unsigned int) juce::jmax (1, request.width), (unsigned int) juce::jmax (1, request.height));
            x().xSync (display, False);
        }

        void place (const Framed& f)
        {
            x().xMoveResizeWindow (display, f.frame, f.x, f.y, (unsigned int) f.width, (unsigned int) f.height);
            x().xMoveResizeWindow (display, f.client, 0, 0, (unsigned int) f.width, (unsigned int) f.height);

            // The window's place on the screen, which its own position in the frame does not tell.
            XEvent event {};
            event.xconfigure.type = ConfigureNotify;
            event.xconfigure.event = f.client;
            event.xconfigure.window = f.client;
            event.xconfigure.x = f.x;
            event.xconfigure.y = f.y;
            event.xconfigure.width = f.width;
            event.xconfigure.height = f.height;
            x().xSendEvent (display, f.client, False, StructureNotifyMask, &event);
            x().xSync (display, False);
        }

        ::Display* display = nullptr;
        std::vector<Framed> framed;
        std::atomic<int> framing { 0 }, placed { 0 };
        std::atomic<bool> stop { false };
        std::thread thread;
    };
}

TEST_F (RealProgram, EachWindowOpensOverTheMainWindowTheFirstTimeUnderAManagerThatFramesItInTheCorner)
{
    FramingManager manager;
    ASSERT_TRUE (manager.isRunning());

    const auto window = startShowing();
    ASSERT_NE (window, 0u);
    ASSERT_TRUE (eventually ([&] { return manager.hasPlacedAll(); }));

    // Where the program centred it on the screen.
    const auto frame = TestDisplay::geometry (window);
    const auto screen = TestDisplay::screenshot().getBounds();
    EXPECT_LE (std::abs (frame.getCentreX() - screen.getCentreX()), 1) << frame.toString();
    EXPECT_LE (std::abs (frame.getCentreY() - screen.getCentreY()), 1) << frame.toString();

    struct Case { const char* title; std::function<void()> open; };
    const Case cases[] {
        { PreferencesWindow::title, [&] { KalmoraWindow::choosePreferences (window); } },
        { BellsWindow::title,       [&] { TestDisplay::focus (window); TestDisplay::keys ("ctrl+b"); } },
        { JournalWindow::title,     [&] { TestDisplay::focus (window); TestDisplay::keys ("ctrl+j"); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        const auto framedBefore = manager.framedWindows();
        c.open();
        const auto opened = app->waitForWindow (c.title, 5000);
        ASSERT_NE (opened, 0u);
        ASSERT_TRUE (eventually ([&] { return manager.framedWindows() > framedBefore && manager.hasPlacedAll(); }));

        // Centred over the panel, below the title and menu bars, as far as the screen allows.
        const auto area = TestDisplay::geometry (opened);
        EXPECT_LE (std::abs (area.getCentreX() - frame.getCentreX()), 1) << area.toString();
        EXPECT_LE (std::abs (area.getCentreY() - frame.getCentreY()), 40) << area.toString();
    }

    quit (window);
}
