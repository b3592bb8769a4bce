#pragma once

#include "desktop/SecondaryWindow.h"
#include "plan/SittingPlan.h"
#include "audio/AlarmPlayer.h"
#include "common/Texts.h"

class BellsComponent;

// The Bells window: the Bells panel, on the plan's bells, playing them through the player.
class BellsWindow final : public SecondaryWindow
{
public:
    static constexpr const char* title = N_ ("Bells");

    BellsWindow (SittingPlan&, AlarmPlayer&, TooltipsOnHover&);

    BellsComponent& getBellsComponent() noexcept { return *bellsComponent; }

private:
    BellsComponent* bellsComponent = nullptr; // owned as the content component

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BellsWindow)
};
