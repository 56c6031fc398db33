#pragma once

// The pieces of the plug-in framework the window shares: the panel typeface, image lookup by
// name, and the generated resource table of the program.
#include "analog/NamedResources.h"
#include "analog/PanelDrawing.h"
