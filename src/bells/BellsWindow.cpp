#include "bells/BellsWindow.h"
#include "bells/BellsComponent.h"
#include "sitting/Sitting.h"

BellsWindow::BellsWindow (Sitting& sitting, TooltipsOnHover& tooltips)
    : SecondaryWindow (title)
{
    bellsComponent = new BellsComponent (sitting.getBells(), sitting.getPlayer());
    bellsComponent->onChange = [&sitting] { sitting.bellsChanged(); };
    bellsComponent->setSize (410, 224);
    setUp (bellsComponent, true, &tooltips);
}
