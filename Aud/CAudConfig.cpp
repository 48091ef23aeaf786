/*
 * Holds the one settings object; its method getters clamp on reading, so a stored pan method of 7
 * reads as 2.
 */
#include "CAudConfig.h"

CAudConfig theAudCfg;

namespace {
int Clamp(int n, int lo, int hi) { return n < lo ? lo : (n > hi ? hi : n); }
}  // namespace

CAudConfig::CAudConfig() : m_nClipMix(1), m_nVolMethod(0), m_nPanMethod(0) {}

CAudConfig::~CAudConfig() = default;

int CAudConfig::GetVolMethod() const { return Clamp(m_nVolMethod, 0, kVolMethods - 1); }

int CAudConfig::GetPanMethod() const { return Clamp(m_nPanMethod, 0, kPanMethods - 1); }
