#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

namespace MessageLoop
{
    // Runs the real message loop for a while.
    inline void run (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    // Runs the message loop until the condition holds; false if it never did.
    inline bool runUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 5000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;

            run (10);
        }

        return true;
    }
}

// Closes every modal box or dialog that comes up while it lives, from the message loop, and
// remembers what each one said, so a test that reaches one never hangs.
class ModalDismisser final : private juce::Timer
{
public:
    struct Seen { juce::String title, description; };

    // `handle` may look at the component and close it itself, returning true; otherwise the
    // dismisser ends its modal state.
    explicit ModalDismisser (std::function<bool (juce::Component&)> handle = {})
        : inspect (std::move (handle))
    {
        startTimer (20);
    }

    ~ModalDismisser() override { stopTimer(); }

    std::vector<Seen> seen;

private:
    void timerCallback() override
    {
        if (auto* modal = juce::Component::getCurrentlyModalComponent())
        {
            seen.push_back ({ modal->getName(), modal->getDescription() });

            if (! (inspect && inspect (*modal)))
                modal->exitModalState (0);
        }
    }

    std::function<bool (juce::Component&)> inspect;
};
