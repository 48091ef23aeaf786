// The controls of the track console's strips: the console-control mix-in
// with fader-move recording. While the song plays and the console records
// fader moves, each move of a control that has a controller number becomes
// a point (song time, value rounded up) of a record segment; a segment opens
// when the control is grabbed and closes when it is released or the
// transport stops. After the stop every segment is written into the
// control's track as a new clip of controller events on the control's
// channel, after the same controller's events of that channel in the
// segment's span are removed from the track's clips.
//
// While a segment is open the engine does not play that controller of that
// channel of the track (the user overwrites it).
//
// Times are song ticks. Everything runs on the user-interface thread.
#pragma once

#include "AfxColl.h"
#include "CBaseConsoleControl.h"
#include "CGradientButton.h"
#include "CMFC_Fader2.h"
#include "CMFC_Knob2.h"
#include "CMFC_PanFader2.h"
#include "ITarvConsoleRecorder.h"

class CPtrSet;
class CSeq;
class CStream;
class CTrack;

class CTarvConsoleControl : public CBaseConsoleControl {
public:
  class CRecordSegment {
  public:
    struct Event {
      int32_t time = -1;    // absolute song ticks
      int32_t value = -1;   // the control's value rounded up
    };
    static constexpr int kGrowBy = 128;

    // Into track nTrack of the song: the segment's span of the controller's
    // events of the channel removed from every clip of the track, then one
    // new clip of the points (null when there are none). The clip is made
    // first: when it cannot be, nothing is removed and null comes back. A
    // segment still open (end -1) removes nothing.
    CStream* WriteToTrack(CSeq* pSong, int nTrack, int nController, int nChannel) const;
    // The controller's events of the channel from start to end (both
    // included) out of every clip of the track, each run of them at once.
    static void RemoveControllerEvents(CTrack* pTrack, int nController, int nChannel, LONG start, LONG end);
    // The time a continuing capture must not go back behind: the last
    // point's, else the start.
    int32_t LastTime() const { return events.IsEmpty() ? start : events.GetData()[events.GetSize() - 1].time; }

    int32_t start = -1;
    int32_t end = -1;   // -1 while open
    CArray<Event, Event> events;
  };

  CTarvConsoleControl();
  // The segments go with the control; the mix-in then leaves the group.
  ~CTarvConsoleControl() override;

  // The widget's hold flag (the widget ignores the mouse while it is set).
  virtual void SetHold(BOOL bHold) {}
  virtual BOOL IsHold() { return FALSE; }

  // Opens a segment at now. With bWholeGroup and a group: on every member
  // of the group instead (this one among them). A segment still open is
  // closed at now first.
  void OpenRecordSegment(CSeq* pSong, LONG now, BOOL bWholeGroup);
  // Closes the open segment at now (never before its last point).
  void CloseRecordSegment(CSeq* pSong, LONG now, BOOL bWholeGroup);
  // A point of the open segment; nothing unless the control records and a
  // segment is open. A time behind the segment's last one (the song looped
  // or was located back) closes the segment at its last time and opens a
  // new one at the new time.
  void AddRecordEvent(LONG time, float value);
  // Every segment into the track, each new clip into the set; the segments
  // are gone afterwards whatever became of them.
  void WriteRecordSegments(CSeq* pSong, LONG reserved, CPtrSet* pNewClips);
  void DiscardRecordSegments() { m_aSegments.RemoveAll(); }
  // The control's value now as one controller event of the clip.
  void WriteValueEvent(LONG time, CStream* pClip);
  // The strip as the track console's strip; null for any other.
  ITarvControlStrip* GetTarvStrip();
  void ApplyRemoteValue(float value, int changed);

  BOOL IsRecording() const { return m_bRecording; }
  int GetSegmentCount() const { return (int)m_aSegments.GetSize(); }
  const CRecordSegment& GetSegment(int i) const { return m_aSegments.GetData()[i]; }
  // The track the control's moves go to: its strip's, else the record track.
  int GetRecordTrackNumber();

  CArray<CRecordSegment, CRecordSegment> m_aSegments;
  int32_t m_nRemoteState = 3;   // remote control's matching state
  BOOL m_bRecording = FALSE;

protected:
  // A move while the console records fader moves: a point at the song's now.
  void RecordMove(float value);
  // The value's MIDI form.
  static int RecordValue(float value);

private:
  void AppendSegment(LONG start);
  void SetFilter(CSeq* pSong, BOOL bOn);
};

// The strip's vertical fader. The strips' own kinds are final: a strip
// reads their values without a virtual call (the chase does, every tick).
class CTarvConsoleFader final : public CTarvConsoleControl, public CMFC_Fader2 {
public:
  float SetValue(float value, int source) override;
  float GetValue() override { return GetPos(); }
  void OnValueChanged(float value) override;
  void SetRange(float min, float max) override;
  void GetRange(float* pMin, float* pMax) override;
  void SetDefaultValue(float value) override { SetDefault(value); }
  float GetDefaultValue() override { return GetDefault(); }
  void SetGroupColor(COLORREF color) override { SetCapColour(color); }
  // Through the control the fader's hold is only read.
  BOOL IsHold() override { return m_bHold; }
};

class CTarvConsoleKnob final : public CTarvConsoleControl, public CMFC_Knob2 {
public:
  float SetValue(float value, int source) override;
  float GetValue() override { return GetPos(); }
  void OnValueChanged(float value) override;
  void SetRange(float min, float max) override;
  void GetRange(float* pMin, float* pMax) override;
  void SetDefaultValue(float value) override { CMFC_Knob2::SetDefaultValue(value); }
  float GetDefaultValue() override { return CMFC_Knob2::GetDefaultValue(); }
  void SetGroupColor(COLORREF color) override { SetKnobColor(color); }
  void SetHold(BOOL bHold) override { CMFC_Knob2::SetHold(bHold); }
  BOOL IsHold() override { return CMFC_Knob2::IsHold(); }
};

// The horizontal pan fader and its one-sided kind share everything.
template <class W>
class CTarvConsoleSlider : public CTarvConsoleControl, public W {
public:
  float SetValue(float value, int source) override;
  float GetValue() override { return W::GetPos(); }
  void OnValueChanged(float value) override;
  void SetRange(float min, float max) override;
  void GetRange(float* pMin, float* pMax) override;
  void SetDefaultValue(float value) override { W::SetDefault(value); }
  float GetDefaultValue() override { return W::m_fDefault; }
  void SetGroupColor(COLORREF color) override { W::SetCapColour(color); }
  void SetHold(BOOL bHold) override;
  BOOL IsHold() override { return W::m_bHold; }
};

class CTarvConsolePanFader final : public CTarvConsoleSlider<CMFC_PanFader2> {};
class CTarvConsoleVertFader : public CTarvConsoleSlider<CMFC_VertFader> {};

class CTarvConsoleButton : public CTarvConsoleControl, public CGradientButton {
public:
  explicit CTarvConsoleButton(int nKind = 1) : CGradientButton(nKind) { m_nRecordController = -1; }
  float SetValue(float value, int source) override;
  float GetValue() override { return (float)GetCheck(); }
  void OnValueChanged(float value) override;
  void SetRange(float min, float max) override;
  void GetRange(float* pMin, float* pMax) override;
  void SetNormalRange(float min, float max) override;
  void SetDefaultValue(float) override {}
  // A button has no default value.
  float GetDefaultValue() override { return -1.0f; }
};
