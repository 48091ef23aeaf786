/*
 * Shows a song's clock, metronome, MIDI input and MIDI output settings in one sheet and writes
 * them back on OK. FillPages copies the song's values into four pages that live only for the call,
 * so Cancel simply drops them. ApplyPages then stores them in a fixed order, because the SMPTE
 * offset must be read in the old format and set in the new one, and it records the input, echo,
 * sync and metronome settings as macro commands. ApplySmpteOffsetChange can also be called on its
 * own and may ask the user about locked markers.
 */
#include "ProjectOptions.h"

#include <algorithm>
#include <vector>

#include "CClockPropPage.h"
#include "CGenPropertySheet.h"
#include "CMarkerList.h"
#include "CMetroPropPage.h"
#include "CMidiEcho.h"
#include "CMidiInputPropPage.h"
#include "CMidiOutPropPage.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "CTempoMap.h"
#include "DocHints.h"
#include "MacroRecord.h"
#include "MessageBoxes.h"
#include "OptionsSheet.h"
#include "ResString.h"
#include "SeqEngine.h"
#include "SettingsRes.h"

namespace {
// Shared by all songs; RunOptionsSheet updates it only when no start page was asked for.
int g_nRememberedPage = 0;

// The page's values from first on, count of them, as the KSL call's arguments.
void Record(CSeq* pSeq, const char* name, const CGenPropertyPage& page, int first, int count) {
  std::vector<CProperty*> props;
  // The range is cut off at the end of the page's list, so a count that is too large records fewer
  // arguments.
  for (int i = first; i < first + count && i < page.m_persisted.GetSize(); ++i) props.push_back(page.m_persisted[i]);
  MacroRecordCommandList(pSeq, name, props.data(), (int)props.size());
}

void FillPages(CSeq* s, CClockPropPage& clock, CMetroPropPage& metro, CMidiInputPropPage& in, CMidiOutPropPage& out) {
  const int ports = SeqGetMidiOutPortCount();
  CTempoMap* map = s->GetTempoMap();
  clock.m_clock.m_int.m_nValue = (int)s->m_eClock;
  clock.m_timebase.m_int.m_nValue = CClockPropPage::IndexOf(s->m_nTimebase);
  clock.m_format.m_int.m_nValue = map->GetSmpteFormat();
  clock.m_offset.m_nValue = map->GetSmpteOffset();

  // Bit i of the mask is channel i counted from 0: a mask of 5 ticks the first and the third
  // channel.
  for (int i = 0; i < 16; ++i) in.m_channels[i].m_bValue = (s->m_InputFilter.dwChannelMask >> i) & 1;
  const CMidiEcho& e = s->m_Echo;
  in.m_echoMode.m_nValue = e.m_nMode;
  // Ports are stored from 0 and shown from 1. A stored -1 would show as 0, which this field does
  // not offer, so it becomes 1; the local-on port below does allow 0.
  in.m_echoPort.m_nValue = std::max<int>(e.m_nPort + 1, 1);
  in.m_echoChannel.m_nValue = e.m_nChannel + 1;
  in.m_keyOffset.m_nValue = e.m_nKeyOffset;
  in.m_velocityOffset.m_nValue = e.m_nVelocityOffset;
  in.m_localOnPort.m_nValue = std::max(CMidiEcho::GetLocalOnPort() + 1, 0);
  // At least 1 even when there are no ports, so that the smallest value shown stays within the
  // range.
  in.m_echoPort.m_nMax = std::max(ports, 1);
  in.m_localOnPort.m_nMax = ports;

  const SeqMidiOutOptions& o = s->m_MidiOut;
  out.m_searchback.m_bValue = o.bChase;
  out.m_zeroControllers.m_bValue = o.bZeroControllers;
  out.m_spp.m_bValue = o.bSendSongPosition;
  out.m_clock.m_bValue = o.bSendClock;
  out.m_useStart.m_bValue = o.bStartNeverContinue;
  out.m_port.m_nValue = o.nSyncPort + 1;
  out.m_locateDelay.m_nValue = o.nLocateDelay;
  out.m_mmc.m_bValue = o.bSendMmc;
  out.m_mmcUnit.m_nValue = o.nMmcUnit;

  const CMetronome& m = s->m_Metronome;
  metro.m_playback.m_bValue = m.bPlayback;
  metro.m_recording.m_bValue = m.bRecording;
  metro.m_accent.m_bValue = m.bAccent;
  metro.m_countIn.m_nValue = m.nCountIn;
  metro.m_countInUnits.m_int.m_nValue = m.eCountInUnits;
  metro.m_speaker.m_bValue = m.bSpeaker;
  metro.m_midiNote.m_bValue = m.bMidiNote;
  metro.m_port.m_nValue = std::max<int>(m.nPort + 1, 1);
  metro.m_port.m_nMax = std::max(ports, 1);
  metro.m_channel.m_nValue = m.nChannel + 1;
  metro.m_firstKey.m_nValue = m.nFirstKey;
  metro.m_otherKey.m_nValue = m.nOtherKey;
  metro.m_firstVelocity.m_nValue = m.nFirstVelocity;
  metro.m_otherVelocity.m_nValue = m.nOtherVelocity;
  metro.m_duration.m_nValue = m.nNoteLength;
}

void ApplyPages(CTarvelinDoc* pDoc, CClockPropPage& clock, CMetroPropPage& metro, CMidiInputPropPage& in,
                CMidiOutPropPage& out) {
  CSeq* s = pDoc->GetSeq();
  CTempoMap* map = s->GetTempoMap();
  // 1. The typed offset, read in the old format, is kept across a change of
  // format as the same hours:minutes:seconds:frames.
  const int oldF100 = map->GetFramesPer100Sec();
  const LONG oldOffset = map->GetSmpteOffset();
  int h, mi, se, fr;
  // Split before the format changes. An offset of 01:00:00:00 is 90000 frames at 25 frames per
  // second and 108000 at 30, so carrying over the bare frame count would shift the time.
  map->FramesToHmsf(clock.m_offset.m_nValue, &h, &mi, &se, &fr);
  // 2.-4. Clock, timebase, format. A timebase the table lacks stays unless
  // the user chose a button: OK alone never rescales the song.
  s->SetClock((CSeq::Clock)clock.m_clock.GetInt());
  // Kept for the hint in step 6, which packs the old timebase into the low word and the new one
  // into the high word.
  const int oldTimebase = s->m_nTimebase;
  const bool writeTimebase = CClockPropPage::InTable(oldTimebase) || clock.m_bTimebaseChosen;
  if (writeTimebase) s->SetTimebase(CClockPropPage::TimebaseOf(clock.m_timebase.GetInt()));
  map->SetSmpteFormat(clock.m_format.GetInt());
  // 5. The offset in the new format.
  ApplySmpteOffsetChange(pDoc, map->HmsfToFrames(h, mi, se, fr, FALSE), oldOffset, oldF100);
  // 6.
  if (writeTimebase)
    pDoc->NotifyViews(nullptr, HINT_TIMEBASE, (LPARAM)(DWORD)MAKELONG(oldTimebase, s->m_nTimebase));

  // 7. The channels; the kinds recorded are not this sheet's.
  SeqInputFilter f = s->m_InputFilter;
  f.dwChannelMask = in.GetChannelMask();
  s->SetInputFilter(f);
  Record(s, "SettingsMidiIn", in, 0, 16);

  // 8. The echo, each value applied at once; 0 on the page is -1 stored.
  in.StoreEcho(s->m_Echo, TRUE);
  // The input page lists its 16 channels first, so the six echo values are entries 16 to 21.
  // Reordering the page's list would change the recorded arguments.
  Record(s, "SettingsMidiThru", in, 16, 6);
  pDoc->SetEchoTrack(pDoc->GetCurrentTrack());

  // 9. Sync output.
  SeqMidiOutOptions o = s->m_MidiOut;
  // Filled in on a copy of the song's options and handed over as a whole, so SetSyncSettings gets
  // the complete new set at once.
  out.StoreTo(o);
  s->SetSyncSettings(o);
  Record(s, "SettingsMidiOut", out, 0, out.m_persisted.GetSize());

  // 10. The metronome, recorded with its count-in units as the fourteenth.
  metro.StoreTo(s->m_Metronome, TRUE);
  Record(s, "SettingsMetronome", metro, 0, metro.m_persisted.GetSize());
}
}  // namespace

int GetRememberedProjectOptionsPage() { return g_nRememberedPage; }

void ShowProjectOptions(CTarvelinDoc* pDoc, int nStartPage) {
  CSeq* s = pDoc ? pDoc->GetSeq() : nullptr;
  if (!s) return;
  // Declared before the sheet, which is given their addresses, so the pages are destroyed after
  // it.
  CClockPropPage clock;
  CMetroPropPage metro;
  CMidiInputPropPage in;
  CMidiOutPropPage out;
  FillPages(s, clock, metro, in, out);
  CGenPropertySheet sheet(GetCachedResString(nullptr, IDS_PROJECT_OPTIONS));
  sheet.AddPage(&clock);
  sheet.AddPage(&metro);
  sheet.AddPage(&in);
  sheet.AddPage(&out);
  if (RunOptionsSheet(sheet, nStartPage, &g_nRememberedPage) == IDOK) ApplyPages(pDoc, clock, metro, in, out);
}

// Returns 1 when the offset was changed and 0 when it was the same or the user cancelled. The map
// must already be in its new format, as the new frame rate is read from it; the old rate can only
// come from the caller.
int ApplySmpteOffsetChange(CTarvelinDoc* pDoc, LONG nNewOffset, LONG nOldOffset, int nOldFramesPer100) {
  if (nNewOffset == nOldOffset || !pDoc) return 0;
  CSeq* s = pDoc->GetSeq();
  CTempoMap* map = s->GetTempoMap();
  CMarkerList* markers = s->GetMarkers();
  // Only the first locked marker decides which question is asked.
  bool move = true;
  for (int i = 0; markers && i < markers->GetCount(); ++i) {
    const CMarkerEntry* mk = markers->GetAt(i);
    if (mk->nTimeBase != CMarkerEntry::Frames) continue;
    // With a new offset of 3000, a marker locked at 1000 would lie before the start, so the user
    // can only accept or cancel, and accepting moves the markers. For a marker at 5000 there is a
    // choice: Yes moves them, No leaves them unscaled.
    if (nNewOffset > mk->nTime) {
      if (OkCancelBoxId(IDS_LOCKED_MARKERS_BEFORE_START, MB_ICONEXCLAMATION) == IDCANCEL) return 0;
    } else {
      const int answer = YesNoCancelBox(GetCachedResString(nullptr, IDS_LOCKED_MARKERS_MOVE), MB_ICONEXCLAMATION, 0);
      if (answer == IDCANCEL) return 0;
      move = answer == IDYES;
    }
    // Further locked markers raise no more questions; the one answer holds for the whole list.
    break;
  }
  const int newF100 = map->GetFramesPer100Sec();
  // Reached only after the questions, so Cancel leaves both the offset and the markers untouched.
  map->SetSmpteOffset(nNewOffset);
  if (markers) {
    if (move) markers->RescaleLocked(nOldFramesPer100, newF100, nOldOffset, nNewOffset);
    // The list is sorted after either answer, since the new offset is in force even when the
    // markers were not rescaled.
    markers->Sort();
  }
  pDoc->NotifyViews(nullptr, HINT_MARKERS, -1);
  return 1;
}
