#include "cli/RunDriver.h"

int main(int argc, char** argv) { return ionhop::runIonhop(argc, argv); }
