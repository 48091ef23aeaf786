// The base of the track-property commands: the track to change (-1: the
// selected tracks, or the current track when none is selected) and the
// value to set. The command id is the derived class's.
//
// Each command is described by one row of TrackPropDef: its script name,
// its dialog, the range a value may take (as stored in the track), the
// further hint it sends and the track setter it calls. Body works on the
// undo snapshot's copies, so one Undo takes the whole change back.
#pragma once

#include <string>

#include "CCommand.h"
#include "IForEach.h"

struct TrackPropDef {
  enum Kind { Int, PitchOfs, TimeOfs, Text, Toggle, Port };
  const char* pszKsl;
  Kind eKind;
  const char* pszCaption;  // the value dialog; null: none
  const char* pszLabel;
  UINT nHelpId;
  int nMin, nMax;      // the stored value's range (dialog and script)
  int nStart;          // the dialog's start value, as shown
  int nShownOffset;    // stored = shown - offset (the channel shows 1..16)
  int nExtraHint;      // sent after the settings hint; 0: none
  void (*pfnApply)(CTrack* pTrack, int nValue);
};

class CCmdSetTrackProperty : public CCommand, public IForEachTrack {
 public:
  explicit CCmdSetTrackProperty(int nValue = 0);

  BOOL Execute(CTrkEvtSelection* pSel) override;
  KslValue* ExecuteFromScript(KslValue* pResult, CTrkEvtSelection* pSel, int nTokens, char** ppTokens,
                              KslContext* pCtx) override;
  BOOL Body(CTrkEvtSelection* pDupSel) override;
  BOOL Prepare(CTrkEvtSelection* pSel, CDuperSwapper* pSnapshot) override;
  int OnTrack(CTrkEvtSelection* pSel, CTrack* pTrack) override;

  // The row of the derived command.
  virtual const TrackPropDef& Def() const = 0;
  // The line the macro recorder gets for the value set.
  virtual std::string RecordedText(CTrkEvtSelection* pSel) const;
  // FALSE when a script value lies outside what the track may hold; a
  // script port is folded onto the ports there are instead.
  virtual BOOL AcceptScriptValue(CTrkEvtSelection* pSel);

  // The number a command without selected tracks works on.
  int TargetTrack(CTrkEvtSelection* pSel) const;
  static BOOL HoldsTracks(CTrkEvtSelection* pSel);

  int m_nTrack;
  int m_nValue;

 protected:
  // The name command takes a text value in place of m_nValue.
  virtual void SetTextValue(const char* psz) {}
};

// The rule of a script port: p >= 0 is a MIDI output folded onto the
// nMidi ports there are (0 with none); p < 0 an audio output folded onto
// the nAudio outputs (-1 - ..., 0 with none).
int FoldScriptPort(int nPort, int nMidi, int nAudio);
