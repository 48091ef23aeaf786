// A client of the scheduling thread: called on that thread, with the timer
// lock held, each time one of its timers falls due. It must not wait for a
// thread that is adding or removing timers.
#pragma once

class IScheduleClient {
public:
  virtual void OnSchedule(int nTimerId) = 0;

protected:
  ~IScheduleClient() = default;  // never deleted through this interface
};
