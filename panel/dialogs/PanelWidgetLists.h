// The track and port lists of the widget dialogs: the panel's aliases
// first (where the dialog offers them), then "%d: %s" for each track the
// panel was built for, or for each output (the audio outputs first, then
// the MIDI ports, each counted from 1).
#pragma once

#include <string>

class CComboBox;
class CPanel;

// Both answer how many alias entries head the list.
int FillTrackList(CPanel* panel, CComboBox* list, bool withAliases);
int FillPortList(CComboBox* list, CPanel* panel, bool withAliases);
// The track number of track entry i (after the aliases), or 0.
int TrackOfEntry(CPanel* panel, int i);
// Selects the entry of a number after the aliases, adding "%d" of it when
// no entry has it; answers the index selected.
int SelectTrackEntry(CPanel* panel, CComboBox* list, int aliases, int track);
int SelectPortEntry(CComboBox* list, int aliases, int port);
// Selects the text's entry, adding it (after the aliases when asked, at the
// end otherwise) when no entry has it.
int SelectOrAddText(CComboBox* list, const std::string& text, int insertAt = -1);

// A whole number between optional white space, with an optional sign that
// may be followed by white space; an empty text or a lone sign is 0. FALSE
// for anything else.
bool ParseWholeNumber(const char* text, int* value);
