/*
 * Edits and configures one track, copies it, and renders tracks to a clip or a wave file. The clip
 * array, its cached duration and the play nodes live in the CAudTrackImp created with the track;
 * Add and the Remove methods pick or check the index and report errors through AudFail. Some
 * setters also pass the change on, to the document for solo, to the wave device for the output
 * channel, or to the track advise object. Mixdown and ExportRiffWave each prepare an output file
 * and hand it to CAudTrackImp::Mix.
 */
#include "CAudTrack.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "AudCtrlValues.h"
#include "AudGainLaws.h"
#include "AudLibrary.h"
#include "CAudChannels.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CAudTransport.h"
#include "CDosFileSys.h"
#include "CFileRef.h"
#include "CRegion.h"
#include "com/ObjBase.h"

// One clock reading serves both dates, so a new track has them equal. This relies on m_tCreated
// being declared before m_tModified.
CAudTrack::CAudTrack() : m_pImp(new CAudTrackImp), m_tCreated(std::time(nullptr)), m_tModified(m_tCreated) {}

CAudTrack::~CAudTrack() {
  if (m_nOutput >= 0)
    if (IWaveDev* pDev = AudGetWaveDev()) pDev->SetTrackOutput(this, -1);
  delete m_pImp;
}

BOOL CAudTrack::Add(LONG lPosition, CAudEvent* pEvent, int* pnIndex) {
  if (!pEvent) {
    AudFail(E_INVALIDARG);
    return FALSE;
  }
  const CAudEventInTrack e{pEvent, lPosition};
  int i = m_pImp->GetSize();
  if (m_pImp->GetDuration() >= lPosition) {
    // Among clips at the same position the new one moves ahead of the shorter ones. With durations
    // 50 and 20 alone at position 100, a clip of 30 starts from index 2, passes the 20 and settles
    // at 1.
    i = m_pImp->IndexForSampleGT(lPosition);
    while (i > 0 && m_pImp->GetAt(i - 1).m_lPosition == lPosition &&
           m_pImp->GetAt(i - 1).GetDuration() < e.GetDuration())
      --i;
  }
  if (!m_pImp->InsertAt(i, e)) {
    AudFail(E_OUTOFMEMORY);
    return FALSE;
  }
  // Adding can only push the end out, so no rescan is needed here; InsertAt leaves the duration to
  // this line.
  m_pImp->SetDuration(std::max(m_pImp->GetDuration(), e.GetEndSample()));
  if (pnIndex) *pnIndex = i;
  return TRUE;
}

BOOL CAudTrack::Remove(LONG lPosition, CAudEvent* pEvent) {
  // Sort orders by start sample while the bisection reads positions: with
  // differing hot spots the two disagree, so the entry is looked for from
  // the bisection on first and then everywhere.
  const int n = m_pImp->GetSize();
  const int nFirst = m_pImp->IndexForSampleGE(lPosition);
  for (int k = 0; k < n; ++k) {
    // The search wraps: with n = 5 and nFirst = 3 it visits 3, 4, 0, 1, 2. An nFirst of n, past
    // the last entry, starts at 0, and an empty track never reaches the modulo.
    const int i = (nFirst + k) % n;
    const CAudEventInTrack& e = m_pImp->GetAt(i);
    if (e.m_pEvent == pEvent && e.m_lPosition == lPosition) return RemoveAt(i, 1);
  }
  AudFail(E_FAIL);
  return FALSE;
}

BOOL CAudTrack::RemoveAt(int nIndex, int nCount) {
  const int n = m_pImp->GetSize();
  // A count of 0 passes for a valid index; on an empty track no index is valid.
  if (nIndex < 0 || nIndex >= n || nCount < 0 || nIndex + nCount > n) {
    AudFail(E_INVALIDARG);
    return FALSE;
  }
  m_pImp->RemoveAt(nIndex, nCount);
  return TRUE;
}

void CAudTrack::RemoveAll() { m_pImp->SetLength(0); }

void CAudTrack::DestroyAndRemoveAll() {
  // The entries still hold the destroyed pointers until RemoveAll cuts the array to nothing, which
  // happens before the duration is recalculated, so no destroyed clip is read.
  for (int i = 0; i < m_pImp->GetSize(); ++i) CAudEvent::Destroy(m_pImp->GetAt(i).m_pEvent);
  RemoveAll();
}

void CAudTrack::Sort() { m_pImp->Sort(); }

CAudEvent* CAudTrack::GetAt(int i, LONG* plStart, CAudEvent** ppEvent) const {
  const CAudEventInTrack& e = m_pImp->GetAt(i);
  if (plStart) *plStart = e.GetStartSample();
  if (ppEvent) *ppEvent = e.m_pEvent;
  return e.m_pEvent;
}

void CAudTrack::SetAt(int i, LONG lPosition, CAudEvent* pEvent) {
  m_pImp->SetAt(i, CAudEventInTrack{pEvent, lPosition});
}

void CAudTrack::SetSolo(BOOL b) {
  m_bSolo = b;
  if (m_pDoc) m_pDoc->ScanForSoloTracks();
}

void CAudTrack::SetArchive(BOOL b) {
  if (IAudTrackAdvise* a = AudGetTrackAdvise()) a->OnArchiveChanged(this, b);
  m_bArchive = b;
}

BOOL CAudTrack::IsMuteOrNotSolo() const {
  // Solo outranks mute: while a track of the document is soloed, one that is both soloed and muted
  // still counts as sounding.
  if (m_pDoc && m_pDoc->HasSoloTracks()) return !m_bSolo;
  return m_bMute;
}

// At 16 bits the floor is -96.33 dB; -6 dB gives a gain of about 0.501. A track without a document
// has no floor.
void CAudTrack::SetTrimDB(float fDB) {
  // At or below the depth's smallest step (6.02 dB a bit) the track is silent.
  if (m_pDoc && fDB <= -(m_pDoc->GetBitDepth() * 6.02059991328))
    m_fTrim = 0.0f;
  else
    m_fTrim = (float)std::pow(10.0, fDB * 0.05);
}

// Zero gain has no logarithm, so it reads back as -1e30, which SetTrimDB turns into zero again.
float CAudTrack::GetTrimDB() const { return m_fTrim > 0.0f ? (float)(20.0 * std::log10(m_fTrim)) : -1e30f; }

void CAudTrack::SetUseAuxBus(int nBus, BOOL bOn) {
  // The mask keeps the shift inside 32 bits, so bus 33 shares bit 1 with bus 1; the advise object
  // gets the unmasked number.
  const DWORD dwBit = (DWORD)1 << (nBus & 31);
  m_dwAuxBus = bOn ? m_dwAuxBus | dwBit : m_dwAuxBus & ~dwBit;
  if (IAudTrackAdvise* a = AudGetTrackAdvise()) a->OnAuxBusChanged(this, nBus, bOn);
}

BOOL CAudTrack::SetInputChannel(int nChannel) {
  if (IWaveDev* pDev = AudGetWaveDev()) {
    const int nCount = pDev->GetInputCount();
    // A device without inputs gives -1, the value of a new track. Without a device the number is
    // stored unclamped.
    if (nChannel >= nCount) nChannel = nCount - 1;
  }
  m_nInput = nChannel;
  return TRUE;
}

BOOL CAudTrack::SetOutputChannel(int nChannel) {
  IWaveDev* pDev = AudGetWaveDev();
  if (!pDev) return TRUE;
  const int nCount = pDev->GetOutputCount();
  if (nChannel >= nCount) nChannel = nCount - 1;
  if (nChannel == m_nOutput) return TRUE;
  // The old channel goes back before the new one is claimed. If the claim is then refused,
  // m_nOutput stays -1, so the destructor does not give back a channel the track no longer holds.
  if (m_nOutput >= 0) {
    pDev->SetTrackOutput(this, -1);
    m_nOutput = -1;
  }
  if (nChannel < 0) return TRUE;
  if (FAILED(pDev->SetTrackOutput(this, nChannel))) return FALSE;
  m_nOutput = nChannel;
  return TRUE;
}

BOOL CAudTrack::GetIsSelected(BOOL bOwnFlagOnly) const {
  if (bOwnFlagOnly) return m_bSelected;
  for (int i = 0; i < m_pImp->GetSize(); ++i)
    if (m_pImp->GetAt(i).m_pEvent->GetIsSelected(FALSE)) return TRUE;
  return FALSE;
}

void CAudTrack::SetCurrentCtrlValue(int nChannel, int nController, int nValue) {
  AudSetCtrlValue(m_ctrlValues, nChannel, nController, nValue);
}

int CAudTrack::GetCurrentCtrlValue(int nChannel, int nController) const {
  return AudGetCtrlValue(m_ctrlValues, nChannel, nController);
}

void CAudTrack::OnController(int nChannel, int nController, int nValue) {
  // Stored whichever route the message then takes, so GetCurrentCtrlValue also knows values sent
  // to the automation.
  SetCurrentCtrlValue(nChannel, nController, nValue);
  CAudDocument* pPlay = CAudTransport::m_pPlayDoc;
  IMixAutomation* pAuto = pPlay ? pPlay->GetMixAutomation() : nullptr;
  const bool bVolPan = nController == 7 || nController == 10;
  const bool bSend = nController == 91 || nController == 94;
  if (pAuto && (bVolPan || bSend)) {
    IFilterAutomation* pFilter = nullptr;
    DWORD dwParam = 0;
    const BOOL bFound = bVolPan ? pAuto->FindTrack(m_nTrack, &pFilter, &dwParam)
                                : pAuto->FindSend(m_nTrack, nChannel, &pFilter, &dwParam);
    if (bFound && pFilter) {
      // Level and position sit side by side: volume or send level at dwParam, pan at the parameter
      // after it. A pan value of 64 becomes about 0.504.
      if (nController == 7 || nController == 91)
        pFilter->SetParam(dwParam, AudMidiVolToGain(nValue));
      else
        pFilter->SetParam(dwParam + 1, (float)nValue * (1.0f / 127.0f));
      pFilter->Release();
      return;
    }
    // A filter handed out by a lookup that did not succeed is released too, before falling through
    // to the MIDI controller.
    if (pFilter) pFilter->Release();
  }
  if (IMidiController* pCtl = AudGetMidiController()) {
    // Status and channel go in the low byte, then controller, then value: channel 2, controller 7,
    // value 100 gives 0x6407B2.
    const DWORD dwMsg = (DWORD)(0xB0 | (nChannel & 0x0F)) | (DWORD)(nController & 0xFF) << 8 |
                        (DWORD)(nValue & 0xFF) << 16;
    pCtl->SendController(m_nOutput, (DWORD)m_nTrack, dwMsg);
  }
}

// Clips, document and track number are not copied, so a clone has no document and number -1 until
// its caller sets them. Fields are written directly, without the solo rescan or advise calls of
// the setters.
void CAudTrack::CopyPropsTo(CAudTrack* pOther, BOOL bWithControllers) const {
  if (!pOther || pOther == this) return;
  pOther->m_bMute = m_bMute;
  pOther->m_bArchive = m_bArchive;
  pOther->m_bPoly = m_bPoly;
  pOther->m_bArm = m_bArm;
  pOther->m_bSolo = m_bSolo;
  pOther->m_bInPhase = m_bInPhase;
  pOther->m_nLink = m_nLink;
  pOther->m_nInput = m_nInput;
  pOther->m_nOutput = m_nOutput;
  pOther->m_dwAuxBus = m_dwAuxBus;
  pOther->m_nVelPlus = m_nVelPlus;
  pOther->m_nVolume = m_nVolume;
  pOther->m_nPan = m_nPan;
  pOther->m_fTrim = m_fTrim;
  pOther->m_fAutoVol = m_fAutoVol;
  pOther->m_fAutoPan = m_fAutoPan;
  pOther->m_strName = m_strName;
  pOther->m_strDir = m_strDir;
  pOther->m_nOffset = m_nOffset;
  pOther->m_strComments = m_strComments;
  pOther->m_tCreated = m_tCreated;
  pOther->m_tModified = m_tModified;
  pOther->m_bSelected = m_bSelected;
  if (bWithControllers) AudCopyCtrlValues(m_ctrlValues, pOther->m_ctrlValues);
}

CAudTrack* CAudTrack::Clone() const {
  auto* pNew = new (std::nothrow) CAudTrack;
  if (!pNew) {
    AudFail(E_OUTOFMEMORY);
    return nullptr;
  }
  CopyPropsTo(pNew, TRUE);
  for (int i = 0; i < m_pImp->GetSize(); ++i) {
    const CAudEventInTrack& e = m_pImp->GetAt(i);
    CAudEvent* pClone = e.m_pEvent->CreateClone();
    if (!pClone || !pNew->Add(e.m_lPosition, pClone)) {
      // The copy that failed to go in is not in pNew, so it is destroyed on its own; DestroyClone
      // takes the copies added before it.
      CAudEvent::Destroy(pClone);
      DestroyClone(pNew);
      return nullptr;
    }
  }
  return pNew;
}

void CAudTrack::DestroyClone(CAudTrack* pTrack) {
  if (!pTrack) return;
  pTrack->DestroyAndRemoveAll();
  delete pTrack;
}

BOOL CAudTrack::Flatten(LONG lFrom, LONG lTo, AudFlatNode** ppNodes, int* pnCount, BOOL bMono) {
  if (!ppNodes || !pnCount) return FALSE;
  *ppNodes = nullptr;
  *pnCount = 0;
  // The array knows nothing of the track offset, so the range is shifted back: with an offset of
  // 1000, song time 5000 to 6000 is looked up as 4000 to 5000.
  const BOOL bOk = bMono ? m_pImp->PrepareMono(lFrom - m_nOffset, lTo - m_nOffset)
                         : m_pImp->PreparePoly(lFrom - m_nOffset, lTo - m_nOffset);
  const CAudTrackImp::CPlayNodes& nodes = m_pImp->GetPlayNodes();
  const int n = nodes.GetCount();
  BOOL bResult = bOk;
  if (bOk && n > 0) {
    auto* p = static_cast<AudFlatNode*>(CoTaskMemAlloc(sizeof(AudFlatNode) * (size_t)n));
    if (p) {
      std::memcpy(p, nodes.GetData(), sizeof(AudFlatNode) * (size_t)n);
      *ppNodes = p;
      *pnCount = n;
    } else {
      AudFail(E_OUTOFMEMORY);
      bResult = FALSE;
    }
  }
  // The nodes belong to the imp and are emptied on success and failure alike, so they must be
  // copied out before this.
  m_pImp->ClearPlayNodes();
  return bResult;
}

BOOL CAudTrack::Mixdown(CAudEvent* pEvent, LONG lFrom, LONG lTo, BOOL bPoly) {
  if (!pEvent || lTo < lFrom || lFrom < 0) {
    AudFail(E_INVALIDARG);
    return FALSE;
  }
  if (lFrom == lTo) return TRUE;
  if (!m_pDoc) {
    AudFail(E_UNEXPECTED);
    return FALSE;
  }
  std::string strName;
  if (FAILED(AudFail(m_pDoc->MakeTempName(strName, "MX")))) return FALSE;
  // Until the region's file holds the name, a failure gives the empty
  // reservation back; after, the region's file deletes itself unless pasted.
  WAVEFORMATEX wf{};
  if (!m_pImp->GetWaveFormat(&wf, sizeof wf)) {
    CAudDocument::DiscardTempName(strName);
    AudFail(AUDERR_BADFORMAT);
    return FALSE;
  }
  CRegion region;
  if (!region.OpenOutput(strName.c_str(), lTo - lFrom, &wf)) {
    // The region lets go of the file before its name is discarded.
    region.Release();
    CAudDocument::DiscardTempName(strName);
    return FALSE;
  }
  CDict<int, CAudTrack*> tracks;
  tracks.SetAt(m_nTrack, this);
  // Hard left keeps the whole of every clip in the channel kept.
  const int nPan = m_nPan;
  m_nPan = 0;
  BOOL bOk = CAudTrackImp::Mix(region.GetFileRef()->GetFile(), &tracks, lFrom, lTo, bPoly, TRUE);
  // Mix reports failure by its result, so the pan is put back on either outcome before anything
  // else can return.
  m_nPan = nPan;
  // The output is closed even after a failed mix, and a failed close also stops the paste.
  if (!region.CloseOutput()) bOk = FALSE;
  if (bOk) bOk = pEvent->GetImp()->PasteRegion(region, 0);
  return bOk;
}

BOOL CAudTrack::ExportRiffWave(LPCSTR pszPath, CDict<int, CAudTrack*>* pTracks, LONG lFrom, LONG lTo) {
  if (!pszPath || !pTracks || pTracks->IsEmpty()) {
    AudFail(E_INVALIDARG);
    return FALSE;
  }
  if (lTo == -1) {
    lTo = 0;
    for (int i = 0; i < pTracks->GetCount(); ++i)
      if (CAudTrack* t = pTracks->GetValueAt(i)) lTo = std::max(lTo, t->GetDuration());
  }
  const BOOL bMono = CAudChannels::IsMonoOutput();
  CAudTrack* pFirst = pTracks->GetValueAt(0);
  WAVEFORMATEX wf{};
  if (!pFirst || !pFirst->GetImp()->GetWaveFormat(&wf, sizeof wf)) {
    AudFail(AUDERR_BADFORMAT);
    return FALSE;
  }
  wf.nChannels = (WORD)(bMono ? 1 : 2);
  // The channel count was just replaced, so the sizes derived from it are worked out anew: 24-bit
  // stereo at 44100 Hz gives 6 bytes a frame and 264600 bytes a second.
  wf.nBlockAlign = (WORD)(wf.nChannels * ((wf.wBitsPerSample + 7) / 8));
  wf.nAvgBytesPerSec = wf.nBlockAlign * wf.nSamplesPerSec;
  wf.cbSize = 0;
  // The library's own file system (one of its own would free the disk cache).
  IFileSys* pFs = CDosFileSys::GetBuiltIn();
  // Written under a name of its own and renamed when complete, so that a
  // failed export never leaves a half-written file in place of a good one.
  const std::string strPart = std::string(pszPath) + ".part";
  IFile* pFile = nullptr;
  BOOL bOk = FALSE;
  if (SUCCEEDED(pFs->Open(strPart.c_str(), AUDFILE_CREATE, wf.nBlockAlign, lTo - lFrom, &pFile)) && pFile) {
    // The format must be set before the mix, because Mix reads it back from the file to choose
    // between 16-bit and 24-bit output.
    bOk = SUCCEEDED(pFile->SetWaveFormat(&wf)) && CAudTrackImp::Mix(pFile, pTracks, lFrom, lTo, TRUE, bMono);
    // Closed before the rename, and a close that fails counts as a failed export.
    if (FAILED(pFile->Close())) bOk = FALSE;
    pFile->Release();
    if (bOk && FAILED(pFs->Rename(strPart.c_str(), pszPath))) bOk = FALSE;
    if (!bOk) pFs->Delete(strPart.c_str());
  } else {
    AudFail(AUDERR_CANTOPEN);
  }
  return bOk;
}

