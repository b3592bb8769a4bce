#include "routine/RoutineWindow.h"
#include "routine/RoutineComponent.h"

RoutineWindow::RoutineWindow (NotificationQuiet& quiet, DailyReminder& reminder, TooltipsOnHover& tooltips)
    : SecondaryWindow (title)
{
    routineComponent = new RoutineComponent (quiet, reminder);
    routineComponent->setSize (460, 180);
    setUp (routineComponent, true, &tooltips);
}
