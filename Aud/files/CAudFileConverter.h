// The importer: turns a wave file of any PCM kind (8 to 32 bits, float,
// extensible) into the project's format, one mono file per channel, with
// names of the prefix "CV" in the destination's wave folder.
//
// Foreign files are read with libsndfile; rates are converted with libsoxr
// at full depth. A file already in the project's format and mono is used
// as it stands unless the copy flag asks for a copy.
#pragma once

#include <string>

#include "IFileSys.h"

class CAudDocument;

class CAudFileConverter {
public:
  explicit CAudFileConverter(CAudDocument* doc = nullptr);

  // S_OK and the output paths; on failure nothing is left behind:
  // AUDERR_BADFORMAT for a format that is not PCM or float, E_ABORT when
  // the progress report was cancelled, E_INVALIDARG without a source or a
  // destination, the reader's or writer's error otherwise.
  HRESULT Convert();

  // The source: its file system, path and the byte offset of its RIFF form
  // inside the file (non-zero for audio stored inside a bundle).
  IFileSys* m_pSrcFileSys = nullptr;
  std::string m_strSrcPath;
  LONG m_lSrcOffset = 0;
  IFileSys* m_pDstFileSys = nullptr;
  // -1 (or below 1): the play document's, else the driver's defaults.
  int m_nTargetRate = -1;
  int m_nTargetBits = -1;
  BOOL m_bMakeMono = FALSE;
  BOOL m_bCopy = FALSE;
  // Left and right (or the one output); empty when not made.
  std::string m_strOutPath[2];

private:
  HRESULT ConvertData(int srcFd, LONGLONG riffLength, int channels, int srcRate, LONGLONG frames, int outputs);
  void DropOutputs();

  CAudDocument* m_pDoc;
  class IFile* m_pOut[2] = {nullptr, nullptr};
};
