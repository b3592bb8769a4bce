/*
 * Wires the panel to the sitting: edits reach the sitting through the two callbacks, and replaced
 * settings come back through settingsReplaced(), with the listener added only once the panel
 * exists.
 */
#include "bells/BellsWindow.h"
#include "bells/BellsComponent.h"
#include "sitting/Sitting.h"

BellsWindow::BellsWindow (Sitting& s, TooltipsOnHover& tooltips)
    : SecondaryWindow (title), sitting (s)
{
    bellsComponent = new BellsComponent (sitting.getBells(), sitting.getPlayer());
    bellsComponent->onChange = [&s] { s.bellsChanged(); };
    bellsComponent->onOpenEndedChange = [&s] (bool on) { s.setOpenEnded (on); };
    bellsComponent->setSize (410, 224);
    setUp (bellsComponent, true, &tooltips);
    sitting.addListener (this);
}

BellsWindow::~BellsWindow()
{
    sitting.removeListener (this);
}

void BellsWindow::settingsReplaced()
{
    bellsComponent->showSettings();
}
