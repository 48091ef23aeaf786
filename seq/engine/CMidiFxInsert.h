// The MIDI plug-in insert of one track number of a song: it owns the
// track's chain. The song owns the insert (its count starts at 0) and
// destroys it itself; a last Release after an AddRef deletes it too.
#pragma once

#include "CMidiFxChain.h"
#include "MfxInterfaces.h"

class CMidiFxInsert : public IUnknown {
 public:
  explicit CMidiFxInsert(CSeq* pSeq) : m_Chain(pSeq) {}
  CMidiFxInsert(const CMidiFxInsert&) = delete;
  CMidiFxInsert& operator=(const CMidiFxInsert&) = delete;
  virtual ~CMidiFxInsert() = default;

  // Answers IUnknown and IID_IFxInsert with the insert itself; for anything
  // else E_NOINTERFACE with the out pointer untouched.
  STDMETHOD(QueryInterface)(REFIID iid, void** ppv) override;
  STDMETHOD_(ULONG, AddRef)() override;
  STDMETHOD_(ULONG, Release)() override;
  // The embedded chain, no reference added.
  virtual IFxChain* GetChain() { return &m_Chain; }
  virtual void SetOption(LONG) {}
  virtual LONG GetOption() { return 0; }

  CMidiFxChain* GetMidiChain() { return &m_Chain; }

 private:
  volatile LONG m_nRef = 0;
  CMidiFxChain m_Chain;
};
