/*
 * Builds songs in memory, moves them to and from byte strings, and renders them as text so that
 * tests can compare two songs. The two makers fill a CSeq through its own setters and the small
 * event helpers. SaveToBytes and LoadFromBytes run the song's Save and Load over a CMemFile, and
 * Describe turns a song into text that holds no addresses. The byte helpers at the end assemble
 * files by hand from a header, chunks and an end byte, and SplitChunks takes the same frame apart
 * again. No state is kept between calls.
 */
#include "SongFileTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>

#include "CFile.h"
#include "CMarkerList.h"
#include "CMemFile.h"
#include "CMeterKeyMap.h"
#include "CPercussionMap.h"
#include "CSeq.h"
#include "CSeqBag.h"
#include "CStream.h"
#include "CSysxBank.h"
#include "CTempoMap.h"
#include "CTrack.h"
#include "CTrackTuning.h"

namespace songtest {

namespace {

// Passes the current count as the index, so events are stored in call order. Callers therefore add
// them in rising time.
void Add(CStream* c, const CEvent& e) { c->InsertEvent(c->GetEventCount(), e); }

// The channel is ORed into the low four bits of the type, so ch must be 0 to 15. The data bytes
// are cut to 8 bits, not 7, which lets a caller set the top bit of one.
CEvent Channel(int type, int ch, LONG t, int b4, int b5 = 0) {
  CEvent e;
  e.Init(type | ch, (DWORD)t);
  e.SetByte(4, (BYTE)b4);
  e.SetByte(5, (BYTE)b5);
  return e;
}

// The spelling is set after Channel has written bytes 4 and 5. Readers mask those bytes with 127
// to get the plain key and velocity.
CEvent Note(int ch, LONG t, int key, int vel, WORD dur, int spelling = 0) {
  CEvent e = Channel(CEvent::Note, ch, t, key, vel);
  e.SetNoteDuration(dur);
  e.SetEnharmonic(spelling);
  return e;
}

CEvent Text(int type, LONG t, const char* psz) {
  CEvent e;
  e.InitText(type, psz);
  e.SetTime((DWORD)t);
  return e;
}

// Two uppercase digits per byte with no separator, so F0 7E becomes "F07E". The buffer needs three
// characters for the digits and the terminator. A length of zero gives an empty string.
std::string Hex(const BYTE* p, size_t n) {
  std::string s;
  char b[4];
  for (size_t i = 0; i < n; i++) {
    std::snprintf(b, sizeof b, "%02X", p[i]);
    s += b;
  }
  return s;
}

}  // namespace

// The caller owns the song and ends it with CSeq::Destroy. Most neighbouring numbers differ from
// each other, so fields that get swapped on the way through a file show up as a difference.
CSeq* MakeRichSong() {
  CSeq* s = CSeq::Create();
  s->SetTimebase(480);
  s->m_strTitle = "Rich";
  s->m_strSubtitle = "a song of every kind";
  s->m_strInstructions = "play it";
  s->m_strAuthor = "Fretmora";
  s->m_strCopyright = "(c) nobody";
  s->m_strKeywords = "test, file";
  s->m_strComments = "first line\r\nsecond line";
  s->m_bShowInfoOnOpen = TRUE;
  s->SetNow(960);
  s->SetClock(CSeq::ClockSmpte);
  // Filled by position, so the values must stay in the order in which the struct declares its
  // members.
  SeqMidiOutOptions sync = {1, 1, 0, 1, 1, 3, 250, 1, 17};
  s->SetSyncSettings(sync);
  SeqAutoShuttle loop = {1, 0, 1, 480, 7680};
  s->SetLoop(loop);
  SeqInputFilter filter = {0x5B, 0x00FF};
  s->SetInputFilter(filter);
  CMetronome& m = s->m_Metronome;
  m.bPlayback = 1;
  m.bRecording = 0;
  m.bAccent = 1;
  m.nCountIn = 6;
  m.eCountInUnits = CMetronome::Beats;
  m.bSpeaker = 0;
  m.bMidiNote = 1;
  m.nPort = 2;
  m.nChannel = 9;
  m.nFirstKey = 76;
  m.nOtherKey = 77;
  m.nFirstVelocity = 120;
  m.nOtherVelocity = 90;
  m.nNoteLength = 8;
  s->m_Echo.m_nMode = 1;
  s->m_Echo.m_nPort = 1;
  s->m_Echo.m_nChannel = -1;
  s->m_Echo.m_nKeyOffset = -12;
  s->m_Echo.m_nVelocityOffset = 5;
  s->SetMarkForMediaPlayer(TRUE);
  s->m_bRecOverwrite = TRUE;
  s->m_bRecAutoPunch = TRUE;
  s->m_eLoopRecord = 1;
  s->m_pStrings.SetAt(3, "/sf2/piano.sf2");

  CTempoMap* tm = s->GetTempoMap();
  tm->SetSmpteFormat(CTempoMap::Smpte25);
  tm->SetSmpteOffset(90000);
  tm->SetTempoRatio(0, 40);
  tm->SetTempoRatio(2, 100);
  tm->SelectTempoRatio(2);
  tm->Insert(CTempoEntry{0, 12000, 0});
  tm->Insert(CTempoEntry{1920, 9000, 0});
  tm->Insert(CTempoEntry{7680, 14050, 0});
  // Runs after the last insert and from index 0, so that it covers every entry; the entries go in
  // with their third field left at zero.
  tm->RecalcElapsed(0);
  CMeterKeyMap* mk = s->GetMeterKeyMap();
  // The third number is the beat value as a power of two: 4 and 2 mean 4/4, and 6 and 3 mean 6/8.
  // Ticks are left at zero for Recompute. At 480 ticks a quarter note, two 4/4 measures put
  // measure 3 at 3840, and two 3/4 measures put measure 5 at 6720.
  mk->Insert(CMeterEntry{1, 4, 2, -2, 0, 0, 0});
  mk->Insert(CMeterEntry{3, 3, 2, 1, 0, 0, 0});
  mk->Insert(CMeterEntry{5, 6, 3, 0, 0, 0, 0});
  mk->Recompute(0);
  CMarkerList* ml = s->GetMarkers();
  CMarkerEntry a;
  ml->SetTime(a, 480);
  a.strName = "Verse";
  ml->Add(a);
  CMarkerEntry b;
  // Set before SetTime, which is handed tick 1920 and must already know that this marker counts in
  // frames.
  b.nTimeBase = CMarkerEntry::Frames;
  ml->SetTime(b, 1920);
  b.strName = "Hit (locked)";
  ml->Add(b);

  CSysxBank* b0 = CSysxBank::Create(s, 0);
  const BYTE gm[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
  b0->AppendData(gm, sizeof gm);
  b0->SetName("GM on");
  b0->SetSendWithSong(TRUE);
  b0->SetPort(1);
  // Bank 7 holds two complete messages back to back, each from F0 to F7, and the SysxBank event on
  // track 1 refers to it by this number.
  CSysxBank* b7 = CSysxBank::Create(s, 7);
  const BYTE two[] = {0xF0, 0x41, 0x10, 0x42, 0x12, 0xF7, 0xF0, 0x43, 0xF7};
  b7->AppendData(two, sizeof two);

  CSeqBag* bag1 = CSeqBag::Create();
  bag1->SetName("VIEWS");
  // Bag lengths are given explicitly and leave out the string's terminator: 12, 3 and 5 bytes.
  bag1->SetData("layout-bytes", 12);
  s->m_Bags.Add(bag1);
  CSeqBag* bag2 = CSeqBag::Create();
  bag2->SetName("FILESTATS");
  bag2->SetData("\x01\x02\x03", 3);
  s->m_Bags.Add(bag2);
  CSeqBag* bag3 = CSeqBag::Create();
  bag3->SetName("FADERS");
  bag3->SetData("fader", 5);
  s->m_Bags.Add(bag3);

  // Track 1: every kind of event.
  CTrack* t1 = nullptr;
  s->FindOrCreateTrack(1, &t1, TRUE);
  t1->SetName("Lead | all kinds");
  t1->SetPort(0);
  t1->SetChannel(0);
  t1->SetBank(130);
  t1->SetPatch(25);
  t1->SetVolume(100);
  t1->SetPan(64);
  t1->SetKeyPlus(-3);
  t1->SetVelPlus(7);
  t1->SetTimePlus(-10);
  // Two 32-bit values share the field: 60 in the high half and -127 in the low. The cast to DWORD
  // matters, because a plain -127 would be sign-extended to 64 bits and its ones would wipe out
  // the 60.
  t1->m_nClef = ((LONGLONG)60 << 32) | (DWORD)(LONG)-127;
  t1->SetBankSelMethod(2);
  t1->m_bConsoleAutomation = TRUE;
  t1->SetRecordInputMask(0x5, 0);
  CStream* c1 = CStream::Create(t1, 0, TRUE);
  c1->SetName("everything");
  Add(c1, Note(0, 0, 60, 100, 240, 3));
  Add(c1, Note(1, 0, 64, 90, 120, 1));
  // The key byte is 0xBC, key 60 with the top bit set, so a file path that masks it to seven bits
  // changes the described data.
  Add(c1, Channel(CEvent::KeyAft, 0, 10, 60 | 0x80, 40));
  Add(c1, Channel(CEvent::Control, 0, 20, 7, 99));
  CEvent patch = Channel(CEvent::Patch, 0, 30, 5, 0);
  patch.SetBank(130);
  Add(c1, patch);
  Add(c1, Channel(CEvent::ChanAft, 2, 40, 33));
  Add(c1, Channel(CEvent::Wheel, 3, 50, 0x10, 0x45));
  CEvent bankRef;
  bankRef.Init(CEvent::SysxBank, 60);
  bankRef.SetByte(4, 7);
  Add(c1, bankRef);
  CEvent rpn;
  // Parameter and value are each 14 bits, high part times 128 plus low part. Here parameter 0 has
  // the value 261, which a version-2 file holds as controller 6 with 2 and controller 38 with 5.
  rpn.InitChannel(CEvent::RPN | 4, 0, 2 * 128 + 5);
  rpn.SetTime(70);
  Add(c1, rpn);
  CEvent nrpn;
  nrpn.InitChannel(CEvent::NRPN | 4, 5 * 128 + 9, 100 * 128 + 3);
  nrpn.SetTime(80);
  Add(c1, nrpn);
  Add(c1, Text(CEvent::Text, 90, "a text"));
  Add(c1, Text(CEvent::Lyric, 100, "la"));
  Add(c1, Text(CEvent::MCIcmd, 110, "play cd"));
  Add(c1, Text(CEvent::Exprsn, 120, "dolce"));
  CEvent hp;
  hp.Init(CEvent::Hairpin, 130);
  hp.SetFlag4(FALSE);
  hp.SetNoteDuration(480);
  Add(c1, hp);
  CEvent chord;
  chord.Init(CEvent::Chord, 140);
  chord.SetText("Am7");
  chord.SetChordStringCount(6);
  // Gives frets 0, 1, 2, 0, 1, -1 and fingers 0, 1, 2, 3, 0, 1, so a negative fret is covered too.
  // The string count is set before the strings are filled.
  for (int i = 0; i < 6; i++) {
    chord.SetChordFret(i, i == 5 ? -1 : i % 3);
    chord.SetChordFinger(i, i % 4);
  }
  Add(c1, chord);
  CEvent sx;
  const BYTE msg[] = {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7};
  sx.InitSysxData(CEvent::SysxData, msg, sizeof msg);
  sx.SetTime(150);
  Add(c1, sx);
  Add(c1, Note(0, 1000, 67, 80, 60));
  // A second clip on track 1 that will be linked into track 2.
  CStream* shared = CStream::Create(t1, 0, TRUE);
  shared->SetName("riff");
  shared->SetColor(RGB(200, 10, 10));
  for (int i = 0; i < 8; i++) Add(shared, Note(0, 3840 + i * 120, 48 + i, 100, 100));
  // A linked clone shares the riff's event store instead of holding its own notes. Describe gives
  // such clips one store number and lists the notes once, while each clip shows its own start
  // time.
  CStream* link1 = shared->Clone(t1, CStream::CloneLinked, TRUE);
  link1->SetStartTime(7680);

  // Track 2: linked copies of the riff, a generated tuning with tablature.
  CTrack* t2 = nullptr;
  s->FindOrCreateTrack(2, &t2, TRUE);
  t2->SetName("Guitar");
  t2->SetChannel(5);
  t2->SetMute(TRUE);
  t2->m_pTuning->m_bGenerated = 1;
  t2->m_pTuning->m_bTablature = 1;
  t2->m_pTuning->SetStringCount(7);
  // Index 6 is the seventh string, so the count has to be raised to 7 first.
  t2->m_pTuning->SetStringNote(6, 35);
  CStream* link2 = shared->Clone(t2, CStream::CloneLinked, TRUE);
  link2->SetStartTime(11520);
  CStream* tab = CStream::Create(t2, 0, TRUE);
  // An RPN before the notes: four records on disk, one event in the store.
  CEvent rpn2;
  rpn2.InitChannel(CEvent::RPN | 5, 1, 8192);
  rpn2.SetTime(0);
  Add(tab, rpn2);
  for (int i = 0; i < 4; i++) {
    CEvent n = Note(5, 480 * i, 52 + i, 90, 240);
    n.SetTabString(i + 1);
    n.SetTabAttr(i * 5);
    // The third note carries string number 3 and attribute 10 but is marked as not valid, so the
    // flag is tested apart from the values.
    n.SetTabStringValid(i != 2);
    Add(tab, n);
  }

  // Track 5: a drum track with a percussion map.
  CTrack* t5 = nullptr;
  s->FindOrCreateTrack(5, &t5, TRUE);
  t5->SetName("Drums");
  t5->SetChannel(9);
  t5->SetArchive(TRUE);
  CPercussionMap* pm = CPercussionMap::Create();
  pm->SetBinding(36, 64, 1, 0, 0);
  pm->SetBinding(38, 72, 2, 3, 1);
  pm->SetDefault(42, 79, 4, 0, 0);
  t5->SetPercMap(pm);
  CStream* drums = CStream::Create(t5, 0, TRUE);
  for (int i = 0; i < 16; i++) Add(drums, Note(9, 240 * i, i % 2 ? 38 : 36, 110, 60));

  // Track 1000: a far number and an empty clip, which files do not keep.
  CTrack* t1000 = nullptr;
  s->FindOrCreateTrack(1000, &t1000, TRUE);
  // The name is exactly 255 characters, the most that a one-byte length can count.
  t1000->SetName(std::string(300, 'x').substr(0, 255).c_str());
  t1000->SetRecordInput(2);
  CStream::Create(t1000, 0, TRUE);
  return s;
}

// Events are dealt to the eight tracks in turn: track index t takes t, t + 8, t + 16 and so on.
// With 10 events the first two tracks get two each and the others one. The capacity of nEvents / 8
// + 1 covers the fullest track.
CSeq* MakeLargeSong(int nEvents) {
  CSeq* s = CSeq::Create();
  s->SetTimebase(480);
  const int nTracks = 8;
  for (int t = 0; t < nTracks; t++) {
    CTrack* pTrack = nullptr;
    s->FindOrCreateTrack(t + 1, &pTrack, TRUE);
    pTrack->SetChannel(t);
    CStream* c = CStream::Create(pTrack, nEvents / nTracks + 1, TRUE);
    c->HoldCapacity(TRUE);
    for (int i = t; i < nEvents; i += nTracks) {
      // Steps of 30 ticks that wrap to 0 just below the 24-bit limit. 0xFFFFF0 is 559240 steps, so
      // times within a track rise up to that many events and then start again.
      LONG time = (LONG)(i / nTracks) * 30 % 0xFFFFF0;
      // One event in five is a controller. Keys stay within 36 to 95 and velocities within 64 to
      // 123, and a length of 25 ends each note before the next step of 30.
      if (i % 5 == 4)
        Add(c, Channel(CEvent::Control, t, time, 7, i & 127));
      else
        Add(c, Note(t, time, 36 + i % 60, 64 + i % 60, 25));
    }
    c->HoldCapacity(FALSE);
  }
  return s;
}

// Comparison sees only what is written here, so a field newly kept by the file needs a line here
// as well.
std::string Describe(CSeq* s) {
  std::ostringstream o;
  o << "timebase " << s->m_nTimebase << " now " << s->m_nNow << " clock " << s->m_eClock << " format "
    << s->m_nFileFormat << "\n";
  o << "info [" << s->m_strTitle << "][" << s->m_strSubtitle << "][" << s->m_strInstructions << "]["
    << s->m_strAuthor << "][" << s->m_strCopyright << "][" << s->m_strKeywords << "]\n";
  o << "comment [" << s->m_strComments << "] show " << s->m_bShowInfoOnOpen << "\n";
  const SeqMidiOutOptions& y = s->m_MidiOut;
  o << "sync " << y.bChase << y.bZeroControllers << y.bSendSongPosition << y.bSendClock << y.bStartNeverContinue
    << " " << y.nSyncPort << " " << y.nLocateDelay << " " << y.bSendMmc << " " << y.nMmcUnit << "\n";
  const SeqAutoShuttle& l = s->m_Shuttle;
  o << "loop " << l.bStopAtEnd << l.bRewindOnStop << l.bLoop << " " << l.nStart << " " << l.nEnd << "\n";
  o << "filter " << s->m_InputFilter.dwKindMask << " " << s->m_InputFilter.dwChannelMask << "\n";
  const CMetronome& m = s->m_Metronome;
  o << "metronome " << m.bPlayback << m.bRecording << m.bAccent << " " << m.nCountIn << "/" << m.eCountInUnits << " "
    << m.bSpeaker << m.bMidiNote << " " << m.nPort << " " << m.nChannel << " " << m.nFirstKey << " " << m.nOtherKey
    << " " << m.nFirstVelocity << " " << m.nOtherVelocity << " " << m.nNoteLength << "\n";
  const CMidiEcho& e = s->m_Echo;
  o << "echo " << e.m_nMode << " " << e.m_nPort << " " << e.m_nChannel << " " << e.m_nKeyOffset << " "
    << e.m_nVelocityOffset << "\n";
  o << "media " << s->GetMarkForMediaPlayer() << " rec " << s->m_bRecOverwrite << s->m_bRecAutoPunch << " "
    << s->m_eLoopRecord << "\n";
  for (int i = 0; i < s->m_pStrings.GetCount(); i++)
    o << "soundfont " << s->m_pStrings.GetKeyAt(i) << " " << s->m_pStrings.GetValueAt(i) << "\n";
  const CTempoMap* tm = s->GetTempoMap();
  o << "smpte " << tm->GetSmpteFormat() << " " << tm->GetSmpteOffset() << " ratios " << tm->GetTempoRatio(0) << " "
    << tm->GetTempoRatio(1) << " " << tm->GetTempoRatio(2) << " sel " << tm->GetTempoRatioIndex() << "\n";
  for (int i = 0; i < tm->GetCount(); i++)
    o << "tempo " << tm->GetEntry(i)->nTick << " " << tm->GetEntry(i)->nTempo << "\n";
  const CMeterKeyMap* mk = s->GetMeterKeyMap();
  for (int i = 0; i < mk->GetCount(); i++) {
    const CMeterEntry* x = mk->GetEntry(i);
    o << "meter " << x->nMeasure << " " << x->nBeats << "/" << x->nBeatExp << " key " << x->nKey << " at "
      << x->nTick << "\n";
  }
  const CMarkerList* ml = s->GetMarkers();
  // Prints the stored time in the marker's own base and also the ticks worked out from it, so a
  // wrong conversion shows even when the stored number is right.
  for (int i = 0; i < ml->GetCount(); i++)
    o << "marker " << ml->GetAt(i)->strName << " base " << ml->GetAt(i)->nTimeBase << " time "
      << ml->GetAt(i)->nTime << " ticks " << ml->GetTicks(*ml->GetAt(i)) << "\n";
  for (int i = 0; i < s->m_SysxBanks.GetCount(); i++) {
    const CSysxBank* b = s->m_SysxBanks.GetValueAt(i);
    o << "bank " << s->m_SysxBanks.GetKeyAt(i) << " [" << b->GetName() << "] port " << b->GetPort() << " send "
      << b->GetSendWithSong() << " " << Hex(b->GetData(), b->GetLength()) << "\n";
  }
  // Sorted by name because a load can return the bags in another order. Two bags of the same name
  // would collapse into the later one.
  std::map<std::string, std::string> bags;
  for (int i = 0; i < s->m_Bags.GetSize(); i++)
    bags[s->m_Bags.GetAt(i)->szName] = Hex(s->m_Bags.GetAt(i)->pData, s->m_Bags.GetAt(i)->nSize);
  for (auto& kv : bags) o << "bag " << kv.first << " " << kv.second << "\n";

  // Stores by the order they are first met, to show which clips share one.
  std::vector<const void*> stores;
  for (int i = 0; i < s->m_Tracks.GetCount(); i++) {
    CTrack* t = s->m_Tracks.GetValueAt(i);
    o << "track " << t->m_nNumber << " [" << t->m_strName << "] port " << t->m_nPort << " ch " << t->m_nChannel
      << " bank " << t->m_nBank << " patch " << t->m_nPatch << " vol " << t->m_nVolume << " pan " << t->m_nPan
      << " key " << t->m_nKeyPlus << " vel " << t->m_nVelPlus << " time " << t->m_nTimePlus << " mute "
      << t->m_bMute << " arch " << t->m_bArchive << " clef " << t->m_nClef << " bsm " << t->m_nBankSelMethod
      << " in " << t->m_nRecInput << " mask " << t->m_nRecInputMask << " auto " << t->m_bConsoleAutomation << "\n";
    // The percussion map is optional. It is compared through its own saved bytes, in a buffer of
    // the size that it asks for.
    if (t->m_pPercMap) {
      std::string bytes((size_t)t->m_pPercMap->GetSaveSize(), '\0');
      t->m_pPercMap->SaveTo(reinterpret_cast<BYTE*>(bytes.data()));
      o << "  percmap " << Hex(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()) << "\n";
    }
    CMemFile tuning;
    const CTrackTuning* tu = t->m_pTuning;
    o << "  tuning " << tu->m_bTablature << tu->m_bGenerated << " " << tu->m_nMethod << " " << tu->m_nStrings << ":";
    for (int k = 0; k < tu->GetStringCount(); k++) o << " " << tu->GetStringNote(k);
    o << "\n";
    for (int c = 0; c < t->GetClipCount(); c++) {
      CStream* clip = t->GetClip(c);
      // Skipped before a store number is given out, so a song with an empty clip and its reloaded
      // copy without that clip produce the same text.
      if (clip->GetEventCount() == 0) continue;
      auto it = std::find(stores.begin(), stores.end(), (const void*)clip->GetImp());
      // For a new store, find returns the end, so this number equals the index that push_back is
      // about to give it. Both number and flag are taken before push_back, which may invalidate
      // the iterator. Numbers stand in for pointers, which differ between songs.
      size_t storeNo = it - stores.begin();
      bool seen = it != stores.end();
      if (!seen) stores.push_back(clip->GetImp());
      o << "  clip store " << storeNo << " start " << clip->GetStartTime() << " [" << (clip->GetName() ? clip->GetName() : "")
        << "] color " << clip->GetColor() << " events " << clip->GetEventCount() << "\n";
      if (seen) continue;
      for (int k = 0; k < clip->GetEventCount(); k++) {
        CEvent ev;
        clip->GetEvent(ev, k);
        o << "    " << ev.GetTime() << " kind " << (int)ev.GetKind();
        if (ev.HasPayload()) {
          o << " text [" << ev.GetText() << "]";
          if (ev.GetType() == CEvent::SysxData) o << " sysx " << Hex(ev.GetSysxData(), (size_t)ev.GetSysxDataLength());
          if (ev.GetType() == CEvent::Chord)
            for (int g = 0; g < ev.GetChordStringCount(); g++) o << " " << ev.GetChordFret(g) << "/" << ev.GetChordFinger(g);
        } else {
          // Dumps eight bytes of the event object starting at byte 4, the first data byte, so this
          // text depends on the memory layout of CEvent. Time and kind are already printed above.
          o << " data " << Hex(reinterpret_cast<const BYTE*>(&ev) + 4, 8);
        }
        o << "\n";
      }
    }
  }
  return o.str();
}

// The bytes are copied out while f still holds its buffer. The result code is passed on whatever
// it is, and a failed save still returns what was written, so callers check the code first.
std::string SaveToBytes(CSeq* pSeq, int* pResult) {
  CMemFile f;
  int r = pSeq->Save(f);
  if (pResult) *pResult = r;
  return std::string(reinterpret_cast<const char*>(f.GetBufferPtr()), (size_t)f.GetLength());
}

int LoadFromBytes(CSeq* pSeq, const std::string& bytes) {
  // The file object works directly on the string's buffer without a copy, so the string must
  // outlive it and Load must only read. Detach lets go of the borrowed memory before f is
  // destroyed.
  CMemFile f(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())), (UINT)bytes.size());
  int r = pSeq->Load(f, nullptr);
  f.Detach();
  return r;
}

// Low byte first, cut to 16 bits: 0x0200 becomes 00 02. The braces build a string of exactly two
// characters, so zero bytes are kept.
std::string U16(int v) { return std::string{(char)(v & 0xFF), (char)((v >> 8) & 0xFF)}; }
std::string U32(DWORD v) { return U16((int)(v & 0xFFFF)) + U16((int)(v >> 16)); }
// The length 9 counts the eight letters and the 1A byte. With the two version bytes the header is
// 11 bytes long, which is where SplitChunks starts.
std::string Header(WORD wVersion) { return std::string("TARVELIN\x1A", 9) + U16(wVersion); }
// One id byte, four length bytes, then the body. The length counts the body alone, so a two-byte
// body under id 2 starts with 02 02 00 00 00.
std::string Chunk(int nId, const std::string& body) { return std::string(1, (char)nId) + U32((DWORD)body.size()) + body; }
std::string End() { return std::string(1, '\xFF'); }

// The header is stepped over without being checked. Reading ends at the end byte or where the data
// runs out on a chunk border.
std::vector<std::pair<int, std::string>> SplitChunks(const std::string& file) {
  std::vector<std::pair<int, std::string>> out;
  size_t at = 11;
  // The cast is needed where char is signed: the end byte would read as -1 there and never equal
  // 0xFF.
  while (at < file.size() && (BYTE)file[at] != 0xFF) {
    if (at + 5 > file.size()) return {};
    DWORD n = 0;
    for (int i = 0; i < 4; i++) n |= (DWORD)(BYTE)file[at + 1 + i] << (8 * i);
    // Compared by subtraction, which cannot wrap because the check above leaves at least five
    // bytes. With 20 bytes in all and a chunk at 11, a body may have at most 4.
    if (n > file.size() - at - 5) return {};
    out.emplace_back((BYTE)file[at], file.substr(at + 5, n));
    // Moves on by at least five bytes, so even a run of empty chunks comes to an end.
    at += 5 + n;
  }
  return out;
}

}  // namespace songtest
