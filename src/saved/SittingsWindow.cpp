#include "saved/SittingsWindow.h"
#include "saved/SittingsComponent.h"

SittingsWindow::SittingsWindow (SavedSittingStore& store, TooltipsOnHover& tooltips)
    : SecondaryWindow (title)
{
    sittingsComponent = new SittingsComponent (store);
    sittingsComponent->setSize (440, 300);
    setUp (sittingsComponent, true, &tooltips);
}
