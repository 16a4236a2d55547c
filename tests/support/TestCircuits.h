#pragma once

// Circuits for the tests and benchmarks of the model, made as the reader
// makes them: the values a circuit file would give, completed by
// completeCircuit. What a test does not name is a transmitter of 1 kW into an
// isotrope of 2 dBi, hops from 3 degrees.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ionhop/Circuit.h"

namespace ionhop::test {

// The values a test circuit gives, in the circuit file's units.
struct GivenCircuit {
  std::int16_t month = 6;
  double ssn = 100.0;               // [SSN]: the sunspot number, or minus the solar flux
  double lat1 = 0.0, long1 = 0.0;   // site 1, degrees north / east
  double lat2 = 0.0, long2 = 0.0;   // site 2
  std::int16_t percentOfTime = 50;  // 50, 10, anything else 90
  std::vector<double> userFreqMhz;  // [Freq01] onward, MHz; a 0 before the last stays a slot
  bool mapMode = false;             // [Output] Map, on a grid of gridRows x gridCols
  std::int16_t gridRows = 1, gridCols = 1;
  PathMethod method = PathMethod::kDefined;
};

inline Circuit circuitOf(const GivenCircuit& given) {
  CircuitInput in;
  in.month = given.month;
  in.ssnOrMinusFlux = given.ssn;
  in.lat1 = given.lat1;
  in.long1 = given.long1;
  in.lat2 = given.lat2;
  in.long2 = given.long2;
  in.powerW = 1000.0;
  in.gainDbi = 2.0;
  in.percentOfTime = given.percentOfTime;
  in.minAngleDeg = 3.0;
  for (std::size_t i = 0; i < given.userFreqMhz.size(); ++i)
    in.givenFreqMhz.at(i) = given.userFreqMhz[i];
  if (given.mapMode) in.outputMode = "Map";
  in.gridLatCount = given.gridRows;
  in.gridLongCount = given.gridCols;
  in.method = given.method;
  return completeCircuit(in);
}

}  // namespace ionhop::test
