/*
 * Builds the sittings panel and sizes it to its ideal width before handing it to the window's
 * setup.
 */
#include "saved/SittingsWindow.h"
#include "saved/SittingsComponent.h"
#include "common/Texts.h"

SittingsWindow::SittingsWindow (SavedSittingStore& store, TooltipsOnHover& tooltips)
    : SecondaryWindow (tr (title))
{
    sittingsComponent = new SittingsComponent (store);
    sittingsComponent->setSize (sittingsComponent->idealWidth(), 300);
    setUp (sittingsComponent, true, &tooltips);
}
