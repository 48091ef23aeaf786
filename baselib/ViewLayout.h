// The view-layout stream: which views of one song are open and how each
// looks. Little-endian: a 16-byte magic GUID, the document chunk (the
// current track), one chunk per view (its factory's GUID, the length and
// the body the view wrote), an end chunk of length 0. It lives in the song
// (the block "WindowInstanceData") and in layout files.
#pragma once

#include "CBaseAppView.h"
#include "win32/Guid.h"

class CBaseDocument;
class CFile;

extern const GUID kLayoutMagic;
extern const GUID kLayoutEndChunk;
extern const GUID kLayoutDocChunk;
// The song's block of its views.
extern const char kWindowInstanceData[];
// Settings ("Window Layouts" under the program's key): reopen the views a
// song stores when it opens; close a song's views before a layout file
// applies to it.
extern BOOL g_bLoadFromWrkFiles;
extern BOOL g_bOnLoadCloseOld;

BOOL SaveViewLayout(CBaseDocument* pDoc, CFile* pFile);
// source 0: the song's own block (it sets the current track); 1: a file.
BOOL LoadViewLayout(CBaseDocument* pDoc, CFile* pFile, int nSource);
BOOL WriteLayoutDocChunk(CBaseDocument* pDoc, CFile* pFile);
BOOL ReadLayoutDocChunk(CBaseDocument* pDoc, CFile* pFile, const LayoutChunkHeader* pHeader, DWORD nLength,
                        int nSource);
BOOL WriteLayoutViewChunk(CBaseDocument* pDoc, CFile* pFile, CBaseAppView* pView);
BOOL SaveViewLayoutToSong(CBaseDocument* pDoc);
BOOL LoadViewLayoutFromSong(CBaseDocument* pDoc);
// Every live view stores its own state in its song, then the layout goes
// into the document's song.
void SaveDocumentViewsToSong(CBaseDocument* pDoc);
// A layout file is written beside and renamed over the old one: a failed
// write leaves the old file.
BOOL SaveWindowLayoutFile(CBaseDocument* pDoc, LPCSTR lpszPath);
BOOL LoadWindowLayoutFile(CBaseDocument* pDoc, LPCSTR lpszPath);
