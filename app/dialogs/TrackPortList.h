// The output-port list of the track dialogs: the audio outputs first (-1 the
// first of them), then the MIDI ports, so that an item's index is the port
// plus the number of audio outputs. The item data is the port.
#pragma once

#include <QImage>

#include "AfxCtrl.h"

// Fills the list and selects nPort; a MIDI port beyond the present devices
// is added at the end. Returns the selected index.
int FillTrackPortList(CComboBox* pList, int nPort);
// The port of an item of the list; nFallback when there is none.
int TrackPortOfItem(CComboBox* pList, int nItem, int nFallback);

// The marks drawn before audio and MIDI entries.
struct TrackPortMarks {
  QImage audio, midi;
  void Load();
  // The line height that fits the dialog font and either mark.
  int ItemHeight() const;
};

// Draws an item of an owner-drawn list: highlight colours when selected, the
// mark (null: none) at (left + 2, top + 1), the text 4 pixels right of it, a
// focus rectangle when focused.
void DrawTrackListItem(const DRAWITEMSTRUCT* dis, const QImage* pMark, const char* pszText);
