/*
 * Puts a RoutineComponent into a secondary window, giving it its size before setUp() takes it as
 * the content.
 */
#include "routine/RoutineWindow.h"
#include "routine/RoutineComponent.h"
#include "common/Texts.h"

RoutineWindow::RoutineWindow (NotificationQuiet& quiet, DailyReminder& reminder, TooltipsOnHover& tooltips)
    : SecondaryWindow (tr (title))
{
    routineComponent = new RoutineComponent (quiet, reminder);
    routineComponent->setSize (460, 180);
    setUp (routineComponent, true, &tooltips);
}
