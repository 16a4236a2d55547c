#pragma once

#include "state/Circuit.h"
#include "state/ControlPoints.h"
#include "state/HourTables.h"
#include "state/PathGeometry.h"

namespace ionhop {

struct CoefficientTables;
struct AntennaGainTable;
struct CcirHourlyGrid;

// Basic field and focusing gain of the current pass (computeFieldPathTerms).
struct FieldPathTerms {
  double basicFieldDb = 0.0;  // dB above 1 uV/m at the path's slant length
  double focusGainDb = 0.0;   // dB, 0..15
};

// Everything one path pass reads and writes (docs/pipeline.md lists which
// step reads and writes which field). A map sweep worker owns one of these;
// only the coefficient tables are shared, read-only. The steps read circuit,
// pathSelector and coefficients and never write them; every other field is
// written by one step of the pass before any later step reads it (the one
// exception: ControlPoints::cpAngle).
struct PassState {
  // The caller's own copy: site 2 is moved to each grid point, and off a
  // pole or site 1, before the passes.
  Circuit circuit;
  char pathSelector = 'S';    // 'S' short path, 'L' long path
  PathGeometry path;
  ControlPoints cp;
  HourTables hours;
  FieldPathTerms field;
  const CoefficientTables* coefficients = nullptr;
  // A sweep's table of the typed transmitting antenna's gains at the user
  // frequencies (shared, read-only), or null: the gains from the formulas.
  // With a table the pass leaves the field at the MUF (slot 1), which a
  // sweep does not deliver, uncomputed.
  const AntennaGainTable* txGainTable = nullptr;
  // The CCIR maps of the circuit's month and sunspot number, for the methods
  // other than the defined one (null for the defined method).
  const CcirHourlyGrid* ccirGrid = nullptr;
};

}  // namespace ionhop
