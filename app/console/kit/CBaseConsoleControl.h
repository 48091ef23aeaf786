// What every control of a console strip is besides its widget: a value set
// with a source (1: a live change the owning strip acts on and fader
// recording records), a range and a normal range (the span a group maps its
// moves through), a reset value, a name, the group it belongs to with the
// group's colour, the MIDI remote-control binding, and what its moves are
// recorded as. Strips, views, groups, remote control and recording treat
// controls through this alone.
//
// The mix-in is combined with a widget of the control kit: it comes first in
// the fader kinds, the widget first in the button kind.
#pragma once

#include "AfxGdi.h"
#include "CMFC_Fader2.h"
#include "CGradientButton.h"
#include "CPropEnumOf.h"
#include "CString.h"
#include "CZoomFader.h"

class CBaseConsoleGroupMgr;
class CBaseConsoleStrip;

class CBaseConsoleControl {
public:
  // The kind of MIDI message that moves the control.
  enum RemoteType {
    RemoteNone = 0,
    RemoteNoteOn = 1,      // alternates between the ends of the normal range
    RemoteNoteOnOff = 2,
    RemoteController = 3,
    RemoteWheel = 4,
    RemoteRpn = 5,
    RemoteNrpn = 6,
  };
  // Bits of GetAllowedRemoteTypes (None is always allowed).
  enum {
    AllowNrpn = 1,
    AllowNoteOnOff = 2,
    AllowNoteOn = 4,
    AllowController = 8,
    AllowWheel = 16,
    AllowRpn = 32,
    AllowAll = 63,
  };
  // A member of a group leaves it with reset off.
  CBaseConsoleControl();
  virtual ~CBaseConsoleControl();

  // ---- virtual operations, in table order
  virtual int GetValueSource() { return m_nValueSource; }
  // After the control moved: the kinds tell their group.
  virtual void OnValueChanged(float value) {}
  // The value the widget took (the mix-in's own: the value given).
  virtual float SetValue(float value, int source);
  virtual float GetValue() { return 0.0f; }
  // The first call also records the normal range.
  virtual void SetRange(float min, float max);
  virtual void GetRange(float* pMin, float* pMax) = 0;
  virtual void GetNormalRange(float* pMin, float* pMax);
  virtual void SetNormalRange(float min, float max);
  virtual void SetDefaultValue(float value) = 0;
  virtual float GetDefaultValue() = 0;
  virtual void SetName(CString name) { m_strName = name; }
  virtual void GetName(CString& name) { name = m_strName; }
  virtual void SetGroupColor(COLORREF color) {}
  virtual CBaseConsoleGroupMgr* GetGroup() { return m_pGroup; }
  virtual BOOL IsGrouped() { return m_pGroup != nullptr; }
  virtual int GetAllowedRemoteTypes() { return AllowAll; }

  // A group replaces the current one, which is first told to remove the
  // control (with reset). Null only forgets the group: whoever ungroups a
  // control removes it from its group first.
  void SetGroup(CBaseConsoleGroupMgr* pGroup);

  // ---- fields
  CPropEnumOf<RemoteType> m_propRemoteType{RemoteNone, RemoteNone, RemoteNrpn};
  CPropPitch m_propNoteOnKey{0};
  CPropPitch m_propNoteOnOffKey{0};
  CPropInt m_propController{0, 0, 119};
  CPropInt m_propRpn{0, 0, 16383};
  CPropInt m_propNrpn{0, 0, 16383};
  CPropInt m_propRemoteSpare{-1};   // kept with the binding; no matching reads it
  CPropInt m_propChannel{0, 0, 15};
  int m_bNoteOnToggle = 0;          // the end of the normal range the next Note On picks
  CBaseConsoleGroupMgr* m_pGroup = nullptr;   // not owned
  // What the moves are recorded as: the track or bus, the controller (-1:
  // none) and the sub-index (the channel, or a send number). The creating
  // strip fills them; the mix-in never reads them.
  int m_nRecordTrack = 0;
  int m_nRecordController = 0;
  int m_nRecordSubIndex = 0;
  float m_fNormalMin = 0.0f;
  float m_fNormalMax = 0.0f;
  int m_nValueSource = 0;
  CBaseConsoleStrip* m_pStrip = nullptr;   // the strip that made the control; not owned
  int m_nId = 0;                           // its id in that strip (its child-window id)
  CString m_strName;
  BOOL m_bNormalRangeSet = FALSE;

protected:
  // The mix-in's part, then the widget moved with notification; the value
  // the widget took.
  template <class W>
  float MoveWidget(W& widget, float value, int source) {
    CBaseConsoleControl::SetValue(value, source);
    widget.SetPos(value, TRUE);
    return widget.GetPos();
  }
  // A button's range ends: below 0 becomes 0, above 1 becomes 1.
  static float ClampUnit(float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }
  // A fader widget's range set whichever end comes first, so that the
  // kit's rule (the maximum stays above the minimum) never bends the new
  // range against the old one; limits at the old ends follow to the new.
  static void SetFaderRange(CFaderValue& w, float min, float max);
  // The button kinds' move to a group: only a button group hears it.
  void TellButtonGroup(float value);
  // The fader kinds': the group maps it onto the other members.
  void TellFaderGroup(float value);
};

// The base library's fader kind.
class CBaseConsoleFader : public CBaseConsoleControl, public CMFC_Fader2 {
public:
  float SetValue(float value, int source) override;
  float GetValue() override { return GetPos(); }
  void OnValueChanged(float value) override { TellFaderGroup(value); }
  void SetRange(float min, float max) override;
  void GetRange(float* pMin, float* pMax) override;
  void SetDefaultValue(float value) override { SetDefault(value); }
  float GetDefaultValue() override { return GetDefault(); }
  void SetGroupColor(COLORREF color) override { SetCapColour(color); }
};

// The base library's zoom-fader kind: its value and reset stay as given.
class CBaseConsoleZoomFader : public CBaseConsoleControl, public CZoomFader {
public:
  template <class... A>
  explicit CBaseConsoleZoomFader(A&&... args) : CZoomFader(static_cast<A&&>(args)...) {}
  float SetValue(float value, int source) override;
  float GetValue() override { return GetPos(); }
  void OnValueChanged(float value) override { TellFaderGroup(value); }
  void SetRange(float min, float max) override;
  void GetRange(float* pMin, float* pMax) override;
  void SetDefaultValue(float value) override { m_fResetValue = value; }
  float GetDefaultValue() override { return m_fResetValue; }
  void SetGroupColor(COLORREF color) override { SetLabelColour(color); }
};

// The base library's button kind: its state is 0 or 1, its range 0..1.
class CBaseConsoleButton : public CGradientButton, public CBaseConsoleControl {
public:
  explicit CBaseConsoleButton(int nKind = 1) : CGradientButton(nKind) {}
  float SetValue(float value, int source) override;
  float GetValue() override { return (float)GetCheck(); }
  void OnValueChanged(float value) override { TellButtonGroup(value); }
  void SetRange(float min, float max) override;
  void GetRange(float* pMin, float* pMax) override;
  void SetNormalRange(float min, float max) override;
  void SetDefaultValue(float) override {}
  // A button has no reset value.
  float GetDefaultValue() override { return -1.0f; }
};
