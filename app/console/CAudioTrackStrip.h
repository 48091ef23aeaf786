// The track console's strip of an audio track (a negative port): the track
// strip's controls alone, its volume read out in decibels. Moves reach the
// audio engine's mixing graph through the track's output.
#pragma once

#include "CTrackStrip.h"

class CAudioTrackStrip : public CTrackStrip {
public:
  CAudioTrackStrip(CTarvConsoleView* pView, int nTrack);

  BOOL CreateControls(BOOL bWithName) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
  void SetStripNumber(int nTrack) override { FindTrack(nTrack); }
  void SetOrigin(int x, int y, BOOL bUpdateWidths) override;
  void UpdateSectionWidths() override;
};
