// A stand-in for the song as the time maps see it: timebase, sample rate and
// sibling maps per song pointer, and a record of what the maps told it. The
// maps read the timebase and rate where the stand-in keeps them, or, while
// m_bOfferBasis is false when they are made or recomputed, through the
// getters.
#pragma once

#include <map>
#include <vector>

#include "CMeterKeyMap.h"
#include "CTempoMap.h"
#include "ISeqMapOwner.h"

class CTestMapOwner : public ISeqMapOwner {
 public:
  struct Song {
    int nTimebase = 120;
    LONG nSampleRate = 44100;
    CTempoMap* pTempo = nullptr;
    CMeterKeyMap* pMeter = nullptr;
  };

  CTestMapOwner() { m_pOld = SeqSetMapOwner(this); }
  ~CTestMapOwner() override {
    for (auto& kv : m_Songs) {
      CTempoMap::Destroy(kv.second.pTempo);
      CMeterKeyMap::Destroy(kv.second.pMeter);
    }
    SeqSetMapOwner(m_pOld);
  }

  // A new song pointer (never dereferenced) with its own tempo and meter maps.
  CSeq* NewSong(int nTimebase = 120, LONG nRate = 44100) {
    m_Tokens.push_back(new char);
    CSeq* p = reinterpret_cast<CSeq*>(m_Tokens.back());
    Song& s = m_Songs[p];
    s.nTimebase = nTimebase;
    s.nSampleRate = nRate;
    s.pTempo = CTempoMap::Create(p);
    s.pMeter = CMeterKeyMap::Create(p);
    return p;
  }
  Song& Of(const CSeq* p) { return m_Songs[p]; }

  int GetTimebase(const CSeq* p) override { return m_Songs.count(p) ? m_Songs[p].nTimebase : 120; }
  LONG GetSampleRate(const CSeq* p) override { return m_Songs.count(p) ? m_Songs[p].nSampleRate : 44100; }
  SeqTimeBasis GetTimeBasis(const CSeq* p) override {
    SeqTimeBasis b;
    auto it = m_Songs.find(p);
    if (m_bOfferBasis && it != m_Songs.end()) {
      b.pTimebase = &it->second.nTimebase;
      b.pSampleRate = &it->second.nSampleRate;
    }
    return b;
  }
  CTempoMap* GetTempoMap(const CSeq* p) override { return m_Songs.count(p) ? m_Songs[p].pTempo : nullptr; }
  CMeterKeyMap* GetMeterKeyMap(const CSeq* p) override { return m_Songs.count(p) ? m_Songs[p].pMeter : nullptr; }
  void OnTempoMapRetimed(CSeq*) override { m_nRetimed++; }
  void OnTempoEntryChanged(CSeq*, const CTempoMap*, int nIndex) override { m_ChangedEntries.push_back(nIndex); }
  void OnSmpteFormatChanged(CSeq*, int nFormat) override { m_nLastFormat = nFormat; }
  void OnSmpteOffsetChanged(CSeq*, int h, int m, int s, int f) override { m_LastOffset = {h, m, s, f}; }
  void OnTempoRatioChanged(CSeq*, int nRatio) override { m_nLastRatio = nRatio; }

  bool m_bOfferBasis = true;
  int m_nRetimed = 0;
  std::vector<int> m_ChangedEntries;
  int m_nLastFormat = -1;
  std::vector<int> m_LastOffset;
  int m_nLastRatio = -1;

 private:
  ISeqMapOwner* m_pOld;
  std::map<const CSeq*, Song> m_Songs;
  struct Tokens : std::vector<char*> {
    ~Tokens() {
      for (char* p : *this) delete p;
    }
  } m_Tokens;
};
