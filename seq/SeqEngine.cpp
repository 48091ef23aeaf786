/*
 * Answers questions about the playing song, the play position and the output ports from one shared
 * state, g_SeqEngine. Work on a track or song first passes SeqIsPlayingSong, which turns away
 * null, a stopped engine and any song but the playing one. Ports share one signed number: 0 and up
 * are MIDI ports, negative ones are audio outputs.
 */
#include "SeqEngine.h"

#include "CSeq.h"
#include "CTrack.h"

SeqEngineState g_SeqEngine;

CSeq* SeqGetPlaySong() { return g_SeqEngine.pPlaySong; }
BOOL SeqIsPlaying() { return g_SeqEngine.bPlaying; }
BOOL SeqIsPlayingSong(const CSeq* pSeq) { return pSeq && g_SeqEngine.bPlaying && g_SeqEngine.pPlaySong == pSeq; }
int SeqGetMaxAudioTracks() { return g_SeqEngine.nMaxAudioTracks; }

LONG SeqGetCorePlayTime() { return g_SeqEngine.pCorePlayPosition ? *g_SeqEngine.pCorePlayPosition : 0; }

void SeqUpdateTrackOutputState(CTrack* pTrack) {
  if (!pTrack || !SeqIsPlayingSong(pTrack->m_pSeq)) return;
  // the timing core takes the state; without an open core there is none
}

void SeqUpdateAllTrackOutputStates(CSeq* pSeq) {
  if (!SeqIsPlayingSong(pSeq)) return;
  for (int i = 0; i < pSeq->m_Tracks.GetCount(); i++) SeqUpdateTrackOutputState(pSeq->m_Tracks.GetValueAt(i));
}

void SeqSendTrackEvent(CTrack* pTrack, const CEvent&, int, int) {
  if (!pTrack) return;
  // A MIDI port without a device, or an audio port without audio outputs,
  // takes nothing.
  if (pTrack->m_nPort < 0 && SeqPortToAudioOutput(pTrack->m_nPort) < 0) return;
  if (pTrack->m_nPort >= 0 && !SeqGetMidiOutPort(pTrack->m_nPort)) return;
}

int SeqGetAudioOutputCount() { return g_SeqEngine.nAudioOutputs; }

// Audio ports count up to -1, so adding the output count gives the index. With 4 outputs, port -4
// is output 0 and port -1 is output 3; port 0 gives 4 and port -5 gives -1, both answered with -1.
int SeqPortToAudioOutput(int nPort) {
  int n = g_SeqEngine.nAudioOutputs;
  if (n <= 0) return -1;
  int o = n + nPort;
  return o >= 0 && o < n ? o : -1;
}

// The reverse direction: a running number from 0 up becomes an audio port. With 4 outputs, 5 wraps
// to 1 and gives port -3, which is output 1.
int SeqWrapAudioPort(int n) {
  int c = g_SeqEngine.nAudioOutputs;
  if (c <= 0) return 0;
  return (n % c) - c;
}

int SeqGetMidiOutPortCount() { return g_SeqEngine.nMidiOutPorts; }
CMidiOutDev* SeqGetMidiOutPort(int) { return nullptr; }
BOOL SeqMidiOutPortCachesPatches(int) { return FALSE; }
void SeqQueryAndUncachePatches(int, WORD[128], WORD[128]) {}
BOOL SeqRequestPatchCache(int, const WORD[128], int, const WORD[128]) { return FALSE; }

void SeqSetTrackFilter(SeqTrackFilter, int, BOOL, int, int) {}

CMidiFxInsert* SeqCreateMidiFxInsert(CSeq*) { return nullptr; }
void SeqDestroyMidiFxInsert(CMidiFxInsert*) {}
IFxChain* SeqGetMidiFxChain(CMidiFxInsert*) { return nullptr; }
void SeqSendSysxBankIfMarked(CSysxBank*) {}
