#pragma once

#include "audio/AlarmPlayer.h"

// Calls back at once each time the player is asked to ring a bell, as it is asked.
class RingWatch final : private juce::ChangeListener
{
public:
    RingWatch (AlarmPlayer& p, std::function<void()> onRingToCall)
        : player (p), onRing (std::move (onRingToCall)), seen (p.getRingsAskedFor())
    {
        player.addChangeListener (this);
    }

    ~RingWatch() override  { player.removeChangeListener (this); }

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        while (seen < player.getRingsAskedFor())
        {
            ++seen;
            onRing();
        }
    }

    AlarmPlayer& player;
    std::function<void()> onRing;
    int seen;
};
