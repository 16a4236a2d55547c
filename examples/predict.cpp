// The library in a few lines: read a circuit file, predict it and print the
// short path's MUF for each UTC hour.
//
// usage: ionhop-example-predict CIRCUIT [COEFFICIENTS]
// (COEFFICIENTS defaults to $IONHOP_COEFFICIENTS, else zormuf2.dat here)

#include <cstdio>

#include <ionhop/ionhop.h>

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s CIRCUIT [COEFFICIENTS]\n", argv[0]);
    return 2;
  }
  const ionhop::CircuitReading reading = ionhop::readCircuitFile(argv[1]);
  if (!reading.accepted()) {
    std::fprintf(stderr, "%s: %s\n", argv[1], reading.problem.c_str());
    return 2;
  }
  try {
    const ionhop::Coefficients coefficients =
        ionhop::loadCoefficients(argc == 3 ? argv[2] : ionhop::defaultCoefficientPath());
    const ionhop::Prediction prediction = ionhop::predict(reading.circuit, coefficients);

    const ionhop::PathResult& shortPath = prediction.paths[0];
    std::printf("%s - %s, %.0f km, short path\nUTC  MUF (MHz)\n", reading.circuit.txName.c_str(),
                reading.circuit.rxName.c_str(), shortPath.distanceKm);
    for (const ionhop::HourResult& hour : shortPath.hours)
      std::printf("%2d   %4.1f\n", hour.utcHour, hour.mufMhz);
  } catch (const ionhop::CoefficientError& e) {
    std::fputs(e.consoleText().c_str(), stderr);
    return 1;
  }
  return 0;
}
