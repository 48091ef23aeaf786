// The engine's settings (AUD.INI, section "Aud"). One instance, theAudCfg,
// read by every part of the engine. Values are kept as read; the getters
// bring out-of-range methods back into range so that no table is indexed
// outside.
#pragma once

#include "win32/Win32Types.h"

class CAudConfig {
 public:
  CAudConfig();
  virtual ~CAudConfig();

  // Clip (saturate) when mixing instead of keeping the low bits.
  BOOL GetClipMix() const { return m_nClipMix != 0; }
  // Volume law, 0 (0.75 dB a step) or 1 (square law, cubed above unity).
  int GetVolMethod() const;
  // Pan law, 0 (0.75 dB steps, unity at the centre), 1 (constant power) or 2
  // (square root).
  int GetPanMethod() const;

  // Builds the volume and pan curves of every method; called once when the
  // library is loaded (the tables live with the gain laws).
  static void InitVolPanTables();

  int m_nClipMix;
  int m_nVolMethod;
  int m_nPanMethod;

  static constexpr int kVolMethods = 2;
  static constexpr int kPanMethods = 3;
};

extern CAudConfig theAudCfg;
