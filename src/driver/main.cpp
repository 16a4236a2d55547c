#include "driver/RunDriver.h"

int main(int argc, char** argv) { return ionhop::runIonhop(argc, argv); }
