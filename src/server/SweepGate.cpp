#include "SweepGate.h"

namespace ionhop::server {

SweepGate::SweepGate(int maxRunning, int maxWaiting)
    : maxRunning_(maxRunning), maxWaiting_(maxWaiting) {}

GateEntry SweepGate::enter(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  if (running_ < maxRunning_ && waiting_ == 0) {
    ++running_;
    return GateEntry::kAdmitted;
  }
  if (waiting_ >= maxWaiting_) return GateEntry::kFull;
  ++waiting_;
  const bool turn = turn_.wait_until(lock, deadline, [&] { return running_ < maxRunning_; });
  --waiting_;
  if (!turn) return GateEntry::kTimedOut;
  ++running_;
  return GateEntry::kAdmitted;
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
