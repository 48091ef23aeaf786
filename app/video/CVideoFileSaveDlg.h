// The save dialog of an AVI export: the file in the Video Files folder and,
// in the dialog's own panel, the video and the audio compressor chosen from
// the lists the caller gives (compressor monikers to names, "No Compression"
// first), the video compressor's key-frame rate, data rate and quality, and
// each compressor's property pages. The filter of each chosen compressor is
// made when it is chosen and held until the dialog goes. No command of this
// build opens it: the song's export command does nothing yet.
#pragma once

#include "CDict.h"
#include "CGenFileDialog.h"
#include "CPropPlain.h"
#include "CString.h"
#include "dshow/DShow.h"

class CVideoFileSaveDlg : public CGenFileDialog {
 public:
  typedef CDict<IMoniker*, CString*> CCompressorList;

  // The lists are the caller's and must outlive the dialog.
  CVideoFileSaveDlg(CCompressorList* pVideo, CCompressorList* pAudio, CWnd* pParent = nullptr);
  ~CVideoFileSaveDlg() override;

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;

  // The filters of the chosen compressors (null for none), not referenced.
  IBaseFilter* GetVideoCompressor() const { return m_pVideoFilter; }
  IBaseFilter* GetAudioCompressor() const { return m_pAudioFilter; }

  // The video compressor's settings; -1 leaves the compressor's own.
  CPropInt m_keyFrameRate{-1, -1, 0x7FFFFFFF};
  CPropInt m_dataRate{-1, -1, 0x7FFFFFFF};
  CPropInt m_quality{-1, -1, 100};

 private:
  // Fills a list: the entry without a moniker first, then the list's own.
  void FillList(int nId, CCompressorList* pList, BOOL bVideo);
  void OnVideoCompressor();
  void OnAudioCompressor();
  // The filter of a list's selected compressor (with a reference), or null.
  IBaseFilter* MakeSelected(int nId, BOOL bVideo);
  void ShowPages(IBaseFilter* pFilter, int nListId);
  // The controls' values into the bound settings, and the quality's text.
  void ReadControls();

  CCompressorList* m_pVideoList;
  CCompressorList* m_pAudioList;
  IMoniker* m_pRle = nullptr;   // the list's "Microsoft RLE", when it has one
  IBaseFilter* m_pVideoFilter = nullptr;
  IBaseFilter* m_pAudioFilter = nullptr;
};
