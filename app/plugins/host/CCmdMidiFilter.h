// Applies one MFX MIDI plug-in, chosen from the MIDI plug-in menu, offline
// to the selected events after the user has set it up in the plug-in
// dialog. When the selected tracks hold no events at all, a generating
// plug-in writes into a new clip of the first selected track.
#pragma once

#include <climits>
#include <vector>

#include "CCommand.h"
#include "IForEach.h"
#include "win32/Guid.h"

class CMidiFxContext;
class CTarvelinDoc;
struct IMfxEventFilter;

class CCmdMidiFilter : public CCommand, public IForEachStream, public IForEachEvent {
 public:
  // Takes the plug-in's reference.
  CCmdMidiFilter(IMfxEventFilter* pPlugIn, REFCLSID clsid, UINT nCommandId);
  ~CCmdMidiFilter() override;
  UINT GetCommandId() override { return m_nCommandId; }
  BOOL Execute(CTrkEvtSelection* pSel) override;
  BOOL Body(CTrkEvtSelection* pDupSel) override;
  int OnStream(CTrkEvtSelection* pSel, CStream* pClip) override;
  int OnEvent(CTrkEvtSelection* pSel, CStream* pClip, int nIndex) override;

 private:
  // One clip's round through the plug-in: its selected events (indices in
  // ascending order) out, the plug-in's output in, its start time kept.
  BOOL ProcessClip(CTrkEvtSelection* pSel, CStream* pClip, const std::vector<int>& selected);

  CTarvelinDoc* m_pDoc;          // while the dialog is open
  IMfxEventFilter* m_pPlugIn;    // owned until the dialog closes
  CLSID m_clsid;
  UINT m_nCommandId;
  CMidiFxContext* m_pContext;    // owned while the dialog is open
  LONG m_lFirstStart, m_lLastStart, m_lLastEnd;   // ticks, of the selected events
  BOOL m_bMeasuring;             // the event callback measures (else it collects)
  // The clips with selected events, in visit order, and their indices.
  std::vector<std::pair<CStream*, std::vector<int>>> m_clips;
  const char* m_pGenerateText;   // the generate marker's own text while it is in a clip
};
