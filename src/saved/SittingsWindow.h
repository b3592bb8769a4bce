#pragma once

#include "desktop/SecondaryWindow.h"

class SavedSittingStore;
class SittingsComponent;

// The Sittings window: the saved sittings, to rename, delete and put in order.
class SittingsWindow final : public SecondaryWindow
{
public:
    static constexpr const char* title = "Sittings";

    SittingsWindow (SavedSittingStore&, TooltipsOnHover&);

    SittingsComponent& getSittingsComponent() noexcept { return *sittingsComponent; }

private:
    SittingsComponent* sittingsComponent = nullptr; // owned as the content component

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SittingsWindow)
};
