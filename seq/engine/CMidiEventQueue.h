// A host-owned queue of plug-in events in time order, with the buffer
// factory whose handles its events carry. Used by one thread at a time (the
// pump under the play lock, the input thread under its lock); no lock of its
// own.
#pragma once

#include "CIMfxBufferFactory.h"
#include "CMfxRecordArray.h"
#include "MfxEvent.h"

class CEvent;

class CMidiEventQueue : public IMfxEventQueue2 {
public:
  // Shares pFactory (one reference taken), or makes a factory of its own.
  explicit CMidiEventQueue(CIMfxBufferFactory* pFactory = nullptr);
  CMidiEventQueue(const CMidiEventQueue&) = delete;
  CMidiEventQueue& operator=(const CMidiEventQueue&) = delete;

  HRESULT QueryInterface(REFIID iid, void** ppv) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT Add(const MfxEvent* pEvent) override;
  HRESULT GetCount(int* pnCount) override;
  HRESULT GetAt(int nIndex, MfxEvent* pEvent) override;
  HRESULT GetBufferFactory(IMfxBufferFactory** ppFactory) override;

  // Host side: no reference added.
  CIMfxBufferFactory* GetBufferFactory() const { return m_pFactory; }
  LONG GetCount() const { return m_Events.GetCount(); }
  LONG GetCapacity() const { return m_Events.GetCapacity(); }
  MfxEvent* GetAt(LONG i) { return m_Events.At(i); }
  void RemoveAt(LONG i, LONG count) { m_Events.RemoveAt(i, count); }
  void RemoveAll() { m_Events.RemoveAll(); }

  // The checks Add makes; the factory resolves the data handles.
  BOOL IsValid(const MfxEvent& e) const;

  // Destroyed by the last Release; the host may also delete a queue it
  // never handed out.
  virtual ~CMidiEventQueue();

private:
  volatile LONG m_nRef = 1;
  CMfxRecordArray<MfxEvent> m_Events;
  CIMfxBufferFactory* m_pFactory;
};

// One song event into the queue with the given port. FALSE, nothing added,
// for kinds plug-ins do not see (MCI, audio, notation, bank references) and
// when a block cannot be made or the event is refused.
BOOL SeqEventsToMfxQueue(CMidiEventQueue* pQueue, const CEvent& rec, int nPort);

// The queue's event at the index as a new song event (the port is not kept).
CEvent SeqMfxEventToEvent(CMidiEventQueue* pQueue, int nIndex);
