#pragma once

namespace ionhop {

// The whole run: command line, files, circuit, coefficient file, the
// prediction or the map sweep. Returns the process exit status.
int runIonhop(int argc, char** argv);

}  // namespace ionhop
