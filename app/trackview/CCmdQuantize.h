// Edit > Quantize: moves the starts of the selected events, and the ends of
// notes and hairpins, toward a grid of equal steps laid over each measure,
// with swing, a capture window, a strength and an offset. Its nine values
// are the program's (one set shared by every Quantize), edited by its page
// in the preset-and-audition sheet or assigned by its script form.
#pragma once

#include "CCommand.h"
#include "CPropPlain.h"
#include "IForEach.h"
#include "win32/Guid.h"

class CSeq;

// The nine values in their one order: the page's binding order, the order
// of its preset stream and of the script's arguments.
struct CQuantizeProps {
  enum { Count = 9 };
  CPropInt m_resolution{0};  // grid step in ticks; 0 shows as a sixteenth
  CPropInt m_strength{100, 1, 100};
  CPropBool m_bStartTimes{TRUE};
  CPropBool m_bDurations{TRUE};
  CPropInt m_swing{50, 1, 99};
  CPropInt m_window{100, 1, 100};
  CPropInt m_offset{0};
  CPropBool m_bOnlyNotes{TRUE};  // only notes, lyrics and audio
  CPropBool m_bStretchAudio{FALSE};
  CProperty* At(int i);
};

class CCmdQuantize : public CCommand, public IForEachEvent, public IForEachStream {
 public:
  CCmdQuantize();
  UINT GetCommandId() override { return 32865; }
  LPCSTR GetKslName() override { return "EditQuantize40"; }
  GUID GetPresetClassId() override;

  BOOL Execute(CTrkEvtSelection* pSel) override;
  KslValue* ExecuteFromScript(KslValue* pResult, CTrkEvtSelection* pSel, int nTokens, char** ppTokens,
                              KslContext* pCtx) override;
  int GetScriptProperties(CProperty** ppOut, int nMax) override;
  BOOL CanAudition() override { return m_bCanAudition; }
  // An older version's block: nine 20-byte records (control id, kind,
  // value, minimum, maximum; 32 bits each). The values become the
  // program's and are written as the page persists them. FALSE for a
  // shorter block.
  BOOL ConvertOldPreset(const void* pBlock, int nBytes, IStream* pStream) override;
  BOOL Body(CTrkEvtSelection* pDupSel) override;
  int OnEvent(CTrkEvtSelection* pSel, CStream* pClip, int nIndex) override;
  int OnStream(CTrkEvtSelection* pSel, CStream* pClip) override;

  // The program's values.
  static CQuantizeProps& Props();

  // Moves *pt toward the grid of step r (ticks) as the values say; FALSE
  // (t unchanged) when it lies outside the window. *pNext is the grid point
  // after the one chosen, reported either way.
  static BOOL QuantizeToGrid(const CSeq* pSeq, LONG* pt, LONG r, int nStrength, int nSwing, int nWindow, LONG nOffset,
                             LONG* pNext);
  // d moved toward dTarget by the strength in percent (0 keeps d).
  static LONG BlendByStrength(LONG d, LONG dTarget, int nStrength);

  BOOL m_bCanAudition;

 private:
  // The pass's values, taken once so that every event sees the same ones.
  struct Pass {
    CSeq* pSeq = nullptr;  // the live song, whose meters the grid follows
    LONG nResolution = 0;
    int nStrength = 100, nSwing = 50, nWindow = 100;
    LONG nOffset = 0;
    BOOL bStartTimes = TRUE, bDurations = TRUE, bOnlyNotes = TRUE, bStretch = FALSE;
  } m_pass;
  BOOL m_bOutOfRange;  // a pass met a time the clip cannot hold
  BOOL m_bStretchFailed;
};
