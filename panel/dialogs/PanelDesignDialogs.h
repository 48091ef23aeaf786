// Puts the panel dialogs in place of the panel window's dialog slots (a
// widget's assignment and properties, pictures, colours, the undo history
// and the snap grid) and registers the spin window class. The program
// calls it once before its first panel view opens.
#pragma once

#include "PanelSpinCtrl.h"

void InstallPanelDesignDialogs();
