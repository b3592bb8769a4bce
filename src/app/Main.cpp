/*
 * Supplies the program's entry point, which creates the application object and runs it.
 */
#include "app/AppClass.h"

START_JUCE_APPLICATION (AppClass)
