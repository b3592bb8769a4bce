#pragma once

#include "desktop/SecondaryWindow.h"
#include "common/Texts.h"

class SavedSittingStore;
class SittingsComponent;

// The Sittings window: the saved sittings, to rename, delete and put in order.
class SittingsWindow final : public SecondaryWindow
{
public:
    static constexpr const char* title = N_ ("Sittings");

    SittingsWindow (SavedSittingStore&, TooltipsOnHover&);

    SittingsComponent& getSittingsComponent() noexcept { return *sittingsComponent; }

private:
    SittingsComponent* sittingsComponent = nullptr; // owned as the content component

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SittingsWindow)
};
