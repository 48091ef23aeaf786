/*
 * Wraps the shared sync start and stop in Machine Control locate, play and stop commands for the
 * play song.
 */
#include "CSmpteTimerManager.h"

#include "SeqEngine.h"
#include "SeqMmc.h"

void CSmpteTimerManager::Start(LONG lTick) {
  CSeq* pSeq = g_SeqEngine.pPlaySong;
  SeqMmcLocate(pSeq, lTick);
  SeqMmcPlay(pSeq);
  CSyncTimerManager::Start(lTick);
}

void CSmpteTimerManager::Stop() {
  CSyncTimerManager::Stop();
  SeqMmcStop(g_SeqEngine.pPlaySong);
}
