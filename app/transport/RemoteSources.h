// The control sources: the MIDI input devices whose messages may move the
// consoles' controls and the panels' widgets. They are kept by device name
// under "Console View"\"RemoteSources", one name a line; none by default, so
// a keyboard played into the program moves nothing until the user ticks it.
//
// The names are read and written on the user-interface thread; the answer
// for a device id (as the input monitor hands it with each message) comes
// from a mask of device ids made from them, which any thread may ask.
#pragma once

#include <string>
#include <vector>

#include "win32/Win32Types.h"

std::vector<std::string> GetRemoteSourceNames();
// Stores the names (blank ones and repeats dropped) and makes the mask anew.
void SetRemoteSourceNames(const std::vector<std::string>& names);
// Makes the mask from the stored names and the system's input devices (at
// the first use and whenever the device list may have changed).
void RefreshRemoteSources();
// Any thread: whether messages of the input device come from a control
// source. A negative id (a message no device brought) never does.
BOOL IsRemoteSource(int nDevice);
// The names of the system's MIDI input devices by device id.
std::vector<std::string> GetMidiInputDeviceNames();
