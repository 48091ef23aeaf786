// Wave devices on ALSA PCMs: not offered yet.
#include "MmWaveBackend.h"

namespace mm {

void AddAlsaWaveDevices(std::vector<CWaveDeviceInfo>&, std::vector<CWaveDeviceInfo>&) {}

}  // namespace mm
