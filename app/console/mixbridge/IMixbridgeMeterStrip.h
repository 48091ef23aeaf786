// What the Mixbridge console's meter pass asks of each of its strips. The
// read runs on the scheduling thread under the strip lock and calls only the
// driver; the show runs on the user-interface thread with what the read gave.
#pragma once

class IMixbridgeMeterStrip {
public:
  // Two values: the left and right peak gains as the driver gave them (the
  // right mbkit::kNoSecondBar when there is no second bar); FALSE when there
  // is nothing to show (no meter, or the driver's read failed), and the
  // meter is left as it is.
  virtual bool ReadMeterLevels(float* pOut) = 0;
  virtual void UpdateMeters(const float* pLevels) = 0;

protected:
  ~IMixbridgeMeterStrip() = default;
};
