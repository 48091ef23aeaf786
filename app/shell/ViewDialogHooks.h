// The dialogs of the views as the views ask for them: the event list picks
// the tracks it lists and reads wave files into wave events, the piano roll
// picks the one track it edits; a console strip's patch selector browses
// the instrument's patches; Insert > Wave File imports into a track; the
// active audio view shows the pulses Extract Timing's audition found;
// File Open asks with the program's own Open dialog.
#pragma once

void InstallViewDialogHooks();
// The part of them that reaches the active audio view's pulse markers.
void InstallAudioPulseHooks();
