// The aux buses of the audio engine on the track console: one container
// strip (kind 3) that holds a strip per aux bus (kind 2) side by side under
// its own name. In this form an aux strip shows its name; its sends and
// returns come with the aux buses' own controls. Both are bound to the
// console automation track, into which aux moves are recorded.
#pragma once

#include <vector>

#include "CTarvConsoleStrip.h"

class CAuxStrip : public CTarvConsoleStrip {
public:
  CAuxStrip(CTarvConsoleView* pView, int nAux);

  BOOL OnCommand(WPARAM, LPARAM) override { return FALSE; }
  void OnUpdate(CView*, LPARAM, CObject*) override {}
  BOOL ChangeLayout(int nWhat, int) override { return nWhat == 1; }
  void GetFaderControls(CPtrList*) override {}
  void GetAllControls(CPtrList*) override {}
  int GetStripNumber() override { return m_nAux; }
  void SetStripNumber(int nTrack) override { m_nTrack = nTrack; }
  void Chase(LONG, BOOL, int) override {}
  void Snapshot(CDuperSwapper*, int, LONG, CSet<CStream*>*) override {}
  void ApplyControlValue(CTarvConsoleControl*, float, int) override {}
  CTarvConsoleControl* GetControl(int) override { return nullptr; }

private:
  int m_nAux;
};

class CAuxStripContainer : public CTarvConsoleStrip {
public:
  explicit CAuxStripContainer(CTarvConsoleView* pView);
  ~CAuxStripContainer() override;

  // The container owns the strips it is given.
  void AddStrip(CAuxStrip* pStrip);
  int GetAuxCount() const { return (int)m_strips.size(); }
  CAuxStrip* GetAux(int i) const { return m_strips[(size_t)i]; }
  // The aux strip after (before) the given one; null at the end.
  CAuxStrip* GetNextAux(CAuxStrip* pStrip) const;
  CAuxStrip* GetPrevAux(CAuxStrip* pStrip) const;
  CTarvConsoleControl* FindAuxControl(int nId, int nAux) const;
  // Each aux strip's name: a 4-byte length, then its bytes.
  void GetAuxNames(std::vector<unsigned char>& out) const;

  BOOL CreateControls(BOOL bWithName) override;
  BOOL OnCommand(WPARAM, LPARAM) override { return FALSE; }
  void OnUpdate(CView*, LPARAM, CObject*) override {}
  BOOL ChangeLayout(int nWhat, int) override { return nWhat == 1; }
  void GetFaderControls(CPtrList*) override {}
  void GetAllControls(CPtrList*) override {}
  int GetStripNumber() override { return -1; }
  // The automation track, for the container and every aux strip.
  void SetStripNumber(int nTrack) override;
  void SetOrigin(int x, int y, BOOL bUpdateWidths) override;
  void Chase(LONG, BOOL, int) override {}
  void Snapshot(CDuperSwapper*, int, LONG, CSet<CStream*>*) override {}
  void ApplyControlValue(CTarvConsoleControl*, float, int) override {}
  CTarvConsoleControl* GetControl(int) override { return nullptr; }

private:
  std::vector<CAuxStrip*> m_strips;
};
