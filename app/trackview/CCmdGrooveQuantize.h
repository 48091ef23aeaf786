// Edit > Groove Quantize: moves the selected events toward the points of a
// groove (a pattern of a groove file, or one made from the notes on the
// clipboard), and can give notes the groove's durations and velocities;
// time, duration and velocity each have a strength, and a sensitivity
// window decides which events are near enough to their point. Its twelve
// values are the program's, edited by its page or assigned by its script
// forms.
#pragma once

#include <vector>

#include "CCommand.h"
#include "CPropPlain.h"
#include "IForEach.h"
#include "win32/Guid.h"

class CSeq;
struct GrooveData;

// The twelve values in their one order: the page's binding order, the
// order of the preset stream and of the script's arguments.
struct CGrooveQuantizeProps {
  enum { Count = 12 };
  enum Outside { KeepOutside = 0, QuantizeOutside = 1, NearestOutside = 2, ScaleOutside = 3 };
  CPropInt m_resolution{0};  // ticks; 0 shows as a sixteenth
  CPropInt m_sensitivity{100, 1, 100};
  CPropInt m_timeStrength{100, 0, 100};
  CPropInt m_durStrength{100, 0, 100};
  CPropInt m_velStrength{100, 0, 100};
  CPropInt m_outside{0};
  CPropInt m_fileIndex{0};
  CPropInt m_patternIndex{0};
  CPropBool m_bOnlyNotes{TRUE};  // only notes, lyrics and audio
  CPropBool m_bStretchAudio{FALSE};
  CPropText m_fileName{"", 259};
  CPropText m_patternName{"", 259};
  CProperty* At(int i);
};

class CMeterKeyMap;

// A groove laid over a song's measures, ready to map many times: the places
// of one period's points and the period start of the last measure met.
class CGrooveMap {
 public:
  CGrooveMap(GrooveData* pGroove, const CSeq* pSeq);
  // See CCmdGrooveQuantize::GrooveMapTime; nothing for a groove that
  // cannot be walked.
  void Map(LONG* pt, LONG* pnDuration, LONG* pnVelocity);

 private:
  LONGLONG PeriodStart(LONG t);

  GrooveData* m_pGroove;
  const CMeterKeyMap* m_pMap;
  BOOL m_bUsable = FALSE;
  LONG m_nPeriod = 1;            // measures
  std::vector<LONGLONG> m_cum;   // point k's place after the period start
  LONGLONG m_S = 0;              // ticks of one period of the groove
  LONG m_nMeasureStart = 0, m_nMeasureEnd = 0;  // the measure last met, its end excluded
  LONGLONG m_nPeriodStart = 0;
};

class CCmdGrooveQuantize : public CCommand, public IForEachStream {
 public:
  CCmdGrooveQuantize();
  UINT GetCommandId() override { return 32866; }
  LPCSTR GetKslName() override { return "EditGrooveQuantize40"; }
  GUID GetPresetClassId() override;

  BOOL Execute(CTrkEvtSelection* pSel) override;
  KslValue* ExecuteFromScript(KslValue* pResult, CTrkEvtSelection* pSel, int nTokens, char** ppTokens,
                              KslContext* pCtx) override;
  BOOL CanAudition() override { return m_bCanAudition; }
  // An older version's block: ten 20-byte records (control id, kind,
  // value, minimum, maximum; 32 bits each), then the file and pattern names
  // each as a 32-bit length and its bytes (at most 259). The values become
  // the program's and are written as the page persists them; FALSE for a
  // block shorter than it says or a name too long.
  BOOL ConvertOldPreset(const void* pBlock, int nBytes, IStream* pStream) override;
  BOOL Body(CTrkEvtSelection* pDupSel) override;
  // The clip step: the clip's events from From to the first after Thru.
  int OnStream(CTrkEvtSelection* pSel, CStream* pClip) override;

  static CGrooveQuantizeProps& Props();
  // The program's current groove (owned here; null for none) and making it
  // from the current file and pattern names, else from the clipboard.
  static GrooveData* GetCurrentGroove();
  static void SetCurrentGroove(GrooveData* pGroove);
  static GrooveData* LoadCurrentGroove(LONG nTimebase);

  // The groove point nearest *pt (a tie goes to the later one): *pt moves
  // there; *pnDuration takes the point's duration (or the distance to the
  // next point for one without); *pnVelocity the point's velocity, with
  // relative velocities added to the value passed in and kept to 1..127.
  // The groove restarts every beats / beat unit measures from measure 1 of
  // the song's meters.
  static void GrooveMapTime(GrooveData* pGroove, const CSeq* pSeq, LONG* pt, LONG* pnDuration, LONG* pnVelocity);

  CSeq* m_pSeq;  // the selection's song, set by Execute and the script forms
  BOOL m_bCanAudition;

 private:
  // The pass's values, taken once so that every event sees the same ones.
  struct Pass {
    CSeq* pSeq = nullptr;  // the live song, whose meters the groove follows
    GrooveData* pGroove = nullptr;
    LONG nFrom = 0, nThru = 0, nHalfWindow = 0;
    LONG nResolution = 0;
    int nSensitivity = 100, nTimeStrength = 100, nDurStrength = 100, nVelStrength = 100, nOutside = 0;
    BOOL bOnlyNotes = TRUE, bStretch = FALSE;
  } m_pass;
  CGrooveMap* m_pMap = nullptr;  // during a pass
  BOOL m_bOutOfRange;
  BOOL m_bStretchFailed;
};
