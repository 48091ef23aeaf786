/*
 * Recording is stopped before playback and restarted before it, so the restarted playback begins
 * with recording already on. The edit hooks enclose both steps and are called for every guard,
 * even when the song is not playing.
 */
#include "CPlaybackSuspend.h"

#include "CSeq.h"
#include "SeqEngine.h"
#include "SeqRecordSwitches.h"
#include "SeqTransport.h"

CPlaybackSuspend::CPlaybackSuspend(CSeq* pSeq) {
  if (SeqGetRecorderHooks().pfnEditBegins) SeqGetRecorderHooks().pfnEditBegins();
  if (pSeq && pSeq == SeqGetPlaySong() && SeqIsPlaying()) {
    if (g_SeqEngine.bRecording) {
      m_bWasRecording = TRUE;
      SeqStopRecording();
    }
    m_bWasPlaying = TRUE;
    SeqStopPlay(FALSE);
  }
}

CPlaybackSuspend::~CPlaybackSuspend() {
  if (m_bWasRecording) SeqStartRecording();
  if (m_bWasPlaying) {
    SeqSetPlaySong(SeqGetPlaySong());
    SeqStartPlay(nullptr, nullptr);
  }
  m_bWasPlaying = m_bWasRecording = FALSE;
  if (SeqGetRecorderHooks().pfnEditEnds) SeqGetRecorderHooks().pfnEditEnds();
}
