#include "SweepGate.h"

#include <algorithm>

namespace ionhop::server {

SweepGate::SweepGate(int maxRunning, int maxWaiting)
    : maxRunning_(maxRunning), maxWaiting_(maxWaiting) {}

GateEntry SweepGate::enter(std::chrono::steady_clock::time_point deadline,
                           const std::function<bool()>& abandoned) {
  std::unique_lock lock(mutex_);
  if (running_ < maxRunning_ && waiting_ == 0) {
    ++running_;
    return GateEntry::kAdmitted;
  }
  if (waiting_ >= maxWaiting_) return GateEntry::kFull;
  ++waiting_;
  GateEntry entry = GateEntry::kTimedOut;
  for (;;) {
    const auto until = abandoned ? std::min(deadline, std::chrono::steady_clock::now() +
                                                          kAbandonedCheckInterval)
                                 : deadline;
    if (turn_.wait_until(lock, until, [&] { return running_ < maxRunning_; })) {
      entry = GateEntry::kAdmitted;
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) break;
    if (abandoned && abandoned()) {
      entry = GateEntry::kAbandoned;
      break;
    }
  }
  --waiting_;
  if (entry == GateEntry::kAdmitted) {
    ++running_;
  } else {
    turn_.notify_all();  // the place given up may let another waiter in
  }
  return entry;
}

void SweepGate::leave() {
  {
    std::lock_guard lock(mutex_);
    --running_;
  }
  turn_.notify_all();
}

int SweepGate::running() const {
  std::lock_guard lock(mutex_);
  return running_;
}

int SweepGate::waiting() const {
  std::lock_guard lock(mutex_);
  return waiting_;
}

}  // namespace ionhop::server
