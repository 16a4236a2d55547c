#include <cstdio>
#include <exception>
#include <new>

#include "RunDriver.h"

// Whatever a run throws ends it with a message and exit status 1, never with
// an abort: the run's output file, removed as the exception passes, stays as
// it was.
int main(int argc, char** argv) {
  constexpr int kExitFailure = 1;
  try {
    return ionhop::runIonhop(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("\nionhop: out of memory\n", stderr);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "\nionhop: the run stopped: %s\n", e.what());
  } catch (...) {
    std::fputs("\nionhop: the run stopped on an unknown error\n", stderr);
  }
  return kExitFailure;
}
