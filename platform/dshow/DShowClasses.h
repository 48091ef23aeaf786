// Registers the layer's creatable classes with the component layer. It runs
// by itself when the library loads; calling it again does nothing.
#pragma once

void DShowRegisterClasses();
