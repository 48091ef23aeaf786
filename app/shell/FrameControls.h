// The console kit's bitmap buttons and zoom faders as the editing frames'
// scroll-bar controls (CShellHooks::makeFrameButton and makeZoomFader).
#pragma once

void InstallFrameControls();
