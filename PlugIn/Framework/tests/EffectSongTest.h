// An installed effect's settings kept by a song: the effect on track 1's
// insert and on aux 0's loop, each with its own settings, saved to a song
// file and loaded into a new song through the driver's effect factory. Each
// loaded effect has the state block it was saved with, and the loaded song
// saves to the same bytes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CSeq.h"
#include "CSeqSongAudioIO.h"
#include "EffectPlayTest.h"
#include "SongFile.h"
#include "SongFileTestSupport.h"
#include "com/Unknwn.h"

namespace effecttest {

inline std::vector<BYTE> StateBlock(aud::IFxChain* chain) {
  IBaseFilter* f = nullptr;
  if (!chain || !chain->GetObject(0, &f) || !f) return {};
  IPersistStream* ps = nullptr;
  const HRESULT hr = f->QueryInterface(IID_IPersistStream, (void**)&ps);
  f->Release();
  if (FAILED(hr) || !ps) return {};
  CMemoryStream saved;
  EXPECT_EQ(ps->Save(&saved, FALSE), S_OK);
  ps->Release();
  return saved.Bytes();
}

// `setup(filter, onLoop)` gives the effect its settings in each place.
class EffectSong : public EffectPlay {
 protected:
  template <class Setup>
  void ExpectTheSongKeepsTheStateBlocks(const CLSID& clsid, Setup setup) {
    ASSERT_TRUE(Listed(clsid)) << "the installed effect is listed";
    CSeqSongAudioIO::Install();
    CSeq* song = CSeq::Create();
    ASSERT_NE(song->m_pAudDoc, nullptr);
    IFxInsert* ins = song->m_pAudDoc->GetFxInsert(1, TRUE);
    IFxLoop* loop = song->m_pAudDoc->GetFxLoop(0);
    ASSERT_TRUE(ins && loop);
    for (aud::IFxChain* chain : {ins->GetChain(), loop->GetChain()}) {
      IBaseFilter* f = InsertInto(chain, clsid);
      ASSERT_NE(f, nullptr);
      setup(f, chain == loop->GetChain());
      f->Release();
    }
    const std::vector<BYTE> onInsert = StateBlock(ins->GetChain()), onLoop = StateBlock(loop->GetChain());
    ASSERT_FALSE(onInsert.empty());
    EXPECT_NE(onInsert, onLoop) << "each place has settings of its own";
    int r = -1;
    const std::string first = songtest::SaveToBytes(song, &r);
    EXPECT_EQ(r, SEQFILE_SUCCESS);
    CSeq::Destroy(song);

    CSeq* back = CSeq::Create();
    EXPECT_EQ(songtest::LoadFromBytes(back, first), SEQFILE_SUCCESS);
    IFxInsert* ins2 = back->m_pAudDoc->GetFxInsert(1, FALSE);
    ASSERT_NE(ins2, nullptr);
    EXPECT_EQ(StateBlock(ins2->GetChain()), onInsert) << "the insert's state block, byte for byte";
    EXPECT_EQ(StateBlock(back->m_pAudDoc->GetFxLoop(0)->GetChain()), onLoop) << "the loop's, byte for byte";
    EXPECT_EQ(songtest::SaveToBytes(back), first) << "the loaded song saves to the same file";
    CSeq::Destroy(back);
    CSeqSongAudioIO::Uninstall();
  }
};

}  // namespace effecttest
