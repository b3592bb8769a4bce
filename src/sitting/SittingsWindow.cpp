/*
 * Builds the panel at 440 by 300 and hands it to the base class as content.
 */
#include "sitting/SittingsWindow.h"
#include "sitting/SittingsComponent.h"

SittingsWindow::SittingsWindow (Sitting& sitting, TooltipsOnHover& tooltips)
    : SecondaryWindow (title)
{
    sittingsComponent = new SittingsComponent (sitting);
    sittingsComponent->setSize (440, 300);
    setUp (sittingsComponent, true, &tooltips);
}
