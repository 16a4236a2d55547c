#pragma once

// The bounded queue of coverage sweeps: at most maxRunning are computed at
// once and at most maxWaiting wait for a turn; a request beyond those is
// answered at once (503) rather than held, so that memory and latency stay
// bounded whatever the load.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace ionhop::server {

enum class GateEntry {
  kAdmitted,  // the caller runs its sweep, then calls leave()
  kFull,      // every running place and every waiting place is taken
  kTimedOut,  // waited until the deadline without a turn
  kAbandoned, // the caller gave up waiting (its client went away)
};

class SweepGate {
 public:
  SweepGate(int maxRunning, int maxWaiting);
  // Waits for a turn until the deadline; abandoned, when given, is asked
  // every kAbandonedCheckInterval while waiting, and true gives the waiting
  // place up.
  GateEntry enter(std::chrono::steady_clock::time_point deadline,
                  const std::function<bool()>& abandoned = {});
  static constexpr std::chrono::milliseconds kAbandonedCheckInterval{100};
  void leave();
  int running() const;
  int waiting() const;
  int maxRunning() const { return maxRunning_; }
  int maxWaiting() const { return maxWaiting_; }

 private:
  const int maxRunning_;
  const int maxWaiting_;
  mutable std::mutex mutex_;
  std::condition_variable turn_;
  int running_ = 0;
  int waiting_ = 0;
};

// Holds a place of the gate for one scope.
class GatePlace {
 public:
  explicit GatePlace(SweepGate& gate) : gate_(gate) {}
  ~GatePlace() { gate_.leave(); }
  GatePlace(const GatePlace&) = delete;
  GatePlace& operator=(const GatePlace&) = delete;

 private:
  SweepGate& gate_;
};

}  // namespace ionhop::server
