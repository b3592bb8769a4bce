#pragma once

#include "desktop/SecondaryWindow.h"
#include "sitting/Sitting.h"

class BellsComponent;

// The Bells window: the Bells panel, working on the sitting's bells; each change readies the
// sitting's player.
class BellsWindow final : public SecondaryWindow,
                          private Sitting::Listener
{
public:
    static constexpr const char* title = "Bells";

    BellsWindow (Sitting&, TooltipsOnHover&);
    ~BellsWindow() override;

    BellsComponent& getBellsComponent() noexcept { return *bellsComponent; }

private:
    void settingsReplaced() override;

    Sitting& sitting;
    BellsComponent* bellsComponent = nullptr; // owned as the content component

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BellsWindow)
};
