// The track pickers as the views ask for them: the event list picks the
// tracks it lists, the piano roll the one track it edits.
#pragma once

void InstallTrackPickers();
