// The effect plug-in host as the shell starts and ends it: the two managers
// made, COM started and the lists filled when the program starts, and
// everything ended when it exits.
#pragma once

#include "win32/Win32Types.h"

// Installs the host's start-up and exit into the shell's hooks.
void InstallPlugInHost();
// The two managers started and filled (FALSE: COM could not be started)...
BOOL InitPlugInManagers();
// ...and ended; the document's menus see no managers afterwards.
void TerminatePlugInManagers();
