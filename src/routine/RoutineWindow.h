#pragma once

#include "desktop/SecondaryWindow.h"
#include "common/Texts.h"

class DailyReminder;
class NotificationQuiet;
class RoutineComponent;

// The Quiet and Reminder window: notifications silenced while sitting, and the daily reminder.
class RoutineWindow final : public SecondaryWindow
{
public:
    static constexpr const char* title = N_ ("Quiet and Reminder");

    RoutineWindow (NotificationQuiet&, DailyReminder&, TooltipsOnHover&);

    RoutineComponent& getRoutineComponent() noexcept { return *routineComponent; }

private:
    RoutineComponent* routineComponent = nullptr; // owned as the content component

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RoutineWindow)
};
