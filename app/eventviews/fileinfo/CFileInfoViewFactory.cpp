/*
 * Describes the file information view to the program by its GUID, frame class, view class and
 * icon, all answered by one shared factory object. RegisterFileInfoViewFactories enters that
 * object under ID_FILE_INFO.
 */
#include "CFileInfoViewFactory.h"

#include "CChildFrame.h"
#include "CFileInfoView.h"
#include "FileInfoRes.h"
#include "SongCmdRes.h"

// {35E187C0-0A3D-11D0-B2A5-00AA0061EA5D}
const GUID CFileInfoViewFactory::kGuid = {0x35E187C0u, 0x0A3D, 0x11D0, {0xB2, 0xA5, 0x00, 0xAA, 0x00, 0x61, 0xEA, 0x5D}};

CFileInfoViewFactory* CFileInfoViewFactory::GetInstance() {
  static CFileInfoViewFactory factory;
  return &factory;
}

void CFileInfoViewFactory::GetGUID(GUID* pGuid) { *pGuid = kGuid; }
const CRuntimeClass* CFileInfoViewFactory::GetFrameClass() { return RUNTIME_CLASS(CChildFrame); }
const CRuntimeClass* CFileInfoViewFactory::GetViewClass() { return RUNTIME_CLASS(CFileInfoView); }
UINT CFileInfoViewFactory::GetIconId() { return IDI_FILEINFOVIEW; }

void RegisterFileInfoViewFactories(CBaseAppViewFactory::Registry* pRegistry) {
  // A null registry is ignored; registering again stores the same instance.
  if (pRegistry) (*pRegistry)[ID_FILE_INFO] = CFileInfoViewFactory::GetInstance();
}
