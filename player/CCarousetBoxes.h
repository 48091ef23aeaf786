// The player's boxes that run on a dialog procedure (Set time delay, MIDI
// Ports) and the one way every procedure box is shown.
#pragma once

#include <string>
#include <vector>

#include "Afx.h"
#include "AfxDialogBox.h"

class CPlaylistCtrl;

// Runs a box of the program's resources; when it cannot be made, shows
// message 8 and gives -1.
INT_PTR ShowDialogBox(CWnd* parent, UINT templateId, DLGPROC proc, LPARAM param);

// Set time delay: the seconds typed become the mode of every entry when the
// controller's request for all entries is set, else of the selected entry.
// The request for all ends with the box, whether it was cancelled or not.
INT_PTR RunTimeDelayBox(CWnd* parent, CPlaylistCtrl* ctrl);
// The mode a typed delay gives: at most 15 characters read as the C
// library reads a number; a negative value is 0 (Auto Advance).
int DelayModeOfText(const std::string& text);

// MIDI Ports: the engine's input devices (open ones selected) and output
// devices (the current ports first, in port order, selected).
INT_PTR RunMidiPortsBox(CWnd* parent);
