// The audio view's Scrub tool: while the mouse is dragged the engine plays
// the audio under the pointer, through a private audio document of the
// engine that borrows the song's audio tracks for the scrub. Pressed in the
// ruler every lane sounds; pressed in the lanes only the lane under the
// pointer does, and crossing the pane's top edge (scrolled to the top)
// switches between the two. The song's video view follows. Each scrub
// takes the shown tracks' mute and archive states at its press and gives
// them back at its end; the release moves Now and selects the clip there.
#pragma once

#include <vector>

#include "CAudioTool.h"

class CAudDocument;
class CSeq;

class CAudioToolScrub : public CAudioTool {
 public:
  enum { TimerPump = 2, PumpMs = 50 };
  enum { WasMuted = 1, WasArchived = 2 };

  CAudioToolScrub();
  ~CAudioToolScrub() override;

  // FALSE (the previous tool stays) when the scrub document cannot be made.
  BOOL Attach(CAudioView* pView) override;
  void Detach() override;
  void OnTimer(UINT_PTR nId) override;
  void Cancel() override;
  void OnLButtonUp(int x, int y, UINT nFlags) override;
  void OnLButtonDown(int nReserved, int x, int y, UINT nFlags) override;
  void OnMouseMove(int x, int y, UINT nFlags) override;

  BOOL IsScrubbing() const { return m_pSongAud != nullptr; }

  // A shown track as the running scrub took it at its press: its number and
  // its mute and archive states (WasMuted, WasArchived).
  struct Lane {
    int nTrack;
    WORD wState;
  };

  CAudDocument* m_pScrubDoc = nullptr;
  CAudDocument* m_pSongAud = nullptr;  // the song's, while a scrub runs
  BOOL m_bVideoFollows = FALSE;
  int m_nSoloTrack = -1;
  BOOL m_bRulerMode = FALSE;
  std::vector<Lane> m_lanes;

 private:
  CSeq* Seq() const;
  // Mutes (or unmutes) the song's tracks of every recorded lane.
  void MuteLanes(BOOL bMute);
  void SoloTrack(int nTrack);
  // The scrub document's mix with every track and output at unity, centred.
  void NeutralMix();
  LONG SampleAt(int x) const;
};
