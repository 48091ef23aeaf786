/*
 * Supplies the window-layout code with the staff view's identity, classes and resources through
 * one shared factory object. An open request reaches OpenView, which checks the song's meters and
 * then leaves the real work to CAppViewFactory.
 */
#include "CStaffViewFactory.h"

#include "CBaseDocument.h"
#include "CStaffView.h"
#include "CStaffViewFrame.h"
#include "CTarvelinDoc.h"
#include "StaffRes.h"
#include "StaffViewRes.h"
#include "TarvelinRes.h"

// The object is built on the first call and lives until the program ends, so callers must not
// delete it.
CStaffViewFactory* CStaffViewFactory::GetInstance() {
  static CStaffViewFactory factory;
  return &factory;
}

void CStaffViewFactory::GetGUID(GUID* pGuid) {
  // {1365EEE0-934C-11D1-BBF3-00AA00B62E51}
  *pGuid = {0x1365EEE0u, 0x934C, 0x11D1, {0xBB, 0xF3, 0x00, 0xAA, 0x00, 0xB6, 0x2E, 0x51}};
}

void CStaffViewFactory::GetOldGUID(GUID* pGuid) {
  // {474F3600-58DB-11D0-9D8D-00AA00A351BE}
  *pGuid = {0x474F3600u, 0x58DB, 0x11D0, {0x9D, 0x8D, 0x00, 0xAA, 0x00, 0xA3, 0x51, 0xBE}};
}

const CRuntimeClass* CStaffViewFactory::GetFrameClass() { return RUNTIME_CLASS(CStaffViewFrame); }
const CRuntimeClass* CStaffViewFactory::GetViewClass() { return RUNTIME_CLASS(CStaffView); }
UINT CStaffViewFactory::GetIconId() { return IDI_STAFFVIEW; }
UINT CStaffViewFactory::GetResourceId() const { return IDR_STAFFVIEW; }

// A record with the old GUID is accepted whatever its length; other records are judged by the base
// class.
BOOL CStaffViewFactory::AcceptsChunk(const GUID* pGuid, DWORD nLength) {
  if (!pGuid) return FALSE;
  GUID old;
  GetOldGUID(&old);
  return *pGuid == old || CAppViewFactory::AcceptsChunk(pGuid, nLength);
}

BOOL CStaffViewFactory::Init() { return TRUE; }

CBaseAppView* CStaffViewFactory::OpenView(CBaseDocument* pDoc) {
  // A null or foreign document leaves doc null, which skips the meter check.
  auto* doc = pDoc ? dynamic_cast<CTarvelinDoc*>(pDoc->GetDocument()) : nullptr;
  if (doc && CStaffView::HasOverlongMeter(doc->GetSeq())) {
    CStaffView::ShowStaffMessage(IDS_STAFF_METER_TOO_LONG);
    return nullptr;
  }
  return CAppViewFactory::OpenView(pDoc);
}

void RegisterStaffViewFactories(CBaseAppViewFactory::Registry* pRegistry) {
  if (pRegistry) (*pRegistry)[ID_VIEW_STAFF] = CStaffViewFactory::GetInstance();
}
