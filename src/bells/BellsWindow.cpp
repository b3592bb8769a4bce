/*
 * Builds the panel and sizes it before setUp() takes it: the rows need a height of 214, and 224
 * leaves 10 below them.
 */
#include "bells/BellsWindow.h"
#include "bells/BellsComponent.h"
#include "common/Texts.h"

BellsWindow::BellsWindow (SittingPlan& plan, AlarmPlayer& player, TooltipsOnHover& tooltips)
    : SecondaryWindow (tr (title))
{
    bellsComponent = new BellsComponent (plan, player);
    bellsComponent->setSize (bellsComponent->idealWidth(), 224);
    setUp (bellsComponent, true, &tooltips);
}
