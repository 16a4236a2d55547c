// The antenna keys of a circuit as read (types, heights, beams, ground; what
// is not used), and the command line's pattern files.

#include <gtest/gtest.h>

#include <string>

#include "ionhop/CircuitReader.h"
#include "support/RunProgram.h"

namespace ionhop {
namespace {

using testing::makeScratchDirWithCoefficients;
using testing::readFile;
using testing::runIonhopIn;
using testing::writeFile;

const std::string& kValid = testing::kAcceptedCircuit;

TEST(AntennaKeys, ValuesGoToEachSitesAntenna) {
  const CircuitReading r = readCircuitText(kValid +
                                           "[TXAntenna] inverted-V\n[TXHeight] 12.5 m\n"
                                           "[TXBeam] 45\n[RXAntenna] Vertical\n[Ground] good\n");
  ASSERT_TRUE(r.accepted()) << r.problem;
  EXPECT_EQ(r.circuit.txAntenna.type, AntennaType::kInvertedV);
  EXPECT_EQ(r.circuit.txAntenna.heightM, 12.5);
  EXPECT_EQ(r.circuit.txBeamDeg, 45.0);
  EXPECT_EQ(r.circuit.rxAntenna.type, AntennaType::kVertical);
  EXPECT_FALSE(r.circuit.rxBeamDeg.has_value());
  // One ground for both sites.
  EXPECT_EQ(r.circuit.txAntenna.ground, GroundType::kGood);
  EXPECT_EQ(r.circuit.rxAntenna.ground, GroundType::kGood);
  EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();

  // Without the keys: isotropes, beams toward the other site. The circuit's
  // antennas are as given: the model takes [Gain] for the isotrope at site 1
  // (AntennaPrediction.IsotropicAntennasReportTheCircuitGainAndNothingAtTheReceiver).
  const CircuitReading plain = readCircuitText(kValid + "[Gain] 4.5\n");
  ASSERT_TRUE(plain.accepted());
  EXPECT_EQ(plain.circuit.txAntenna.type, AntennaType::kIsotropic);
  EXPECT_EQ(plain.circuit.gainDbi, 4.5);
  EXPECT_EQ(plain.circuit.txAntenna.isotropicGainDbi, 0.0);
  EXPECT_EQ(plain.circuit.rxAntenna.type, AntennaType::kIsotropic);
  EXPECT_EQ(plain.circuit.rxAntenna.isotropicGainDbi, 0.0);
  EXPECT_FALSE(plain.circuit.txBeamDeg.has_value());
}

TEST(AntennaKeys, WhatATypedAntennaDoesNotUseIsSaid) {
  const struct {
    std::string lines;
    std::string warning;
  } cases[] = {
      {"[Gain] 6\n[TXAntenna] yagi3\n",
       "[Gain] 6: not used; the gain of the [TXAntenna] yagi3 takes its place"},
      {"[TXHeight] 20\n", "[TXHeight] 20: not used; the [TXAntenna] isotropic has no height"},
      {"[RXAntenna] vertical\n[RXHeight] 3\n",
       "[RXHeight] 3: not used; the [RXAntenna] vertical has no height"},
  };
  for (const auto& c : cases) {
    const CircuitReading r = readCircuitText(kValid + c.lines);
    ASSERT_TRUE(r.accepted()) << r.problem;
    ASSERT_EQ(r.warnings.size(), 1u) << c.lines;
    EXPECT_EQ(r.warnings.front(), c.warning);
  }
}

TEST(AntennaKeys, QueryKeysAreTheFileKeys) {
  const CircuitReading r = readCircuitKeys({{"month", "6"}, {"power", "100"}, {"lat2", "10"},
                                            {"txantenna", "dipole"}, {"txheight", "8"},
                                            {"rxantenna", "yagi3"}, {"rxbeam", "270"},
                                            {"ground", "poor"}});
  ASSERT_TRUE(r.accepted()) << r.problem;
  EXPECT_EQ(r.circuit.txAntenna.type, AntennaType::kDipole);
  EXPECT_EQ(r.circuit.txAntenna.heightM, 8.0);
  EXPECT_EQ(r.circuit.rxAntenna.type, AntennaType::kYagi3);
  EXPECT_EQ(r.circuit.rxBeamDeg, 270.0);
  EXPECT_EQ(r.circuit.rxAntenna.ground, GroundType::kPoor);
}

// --tx-pattern FILE: the table takes the place of the transmitting antenna;
// a table that is refused names the file and the line, and the output is kept.
TEST(AntennaKeys, CommandLinePatternFiles) {
  const auto dir = makeScratchDirWithCoefficients("antennapattern");
  writeFile(dir / "circuit.txt", kValid + "[Gain] 0\n[Output] Normal\n");
  // A flat 10 dBi table: every field 10 dB above the isotrope's.
  std::string flat = "# ionhop-antenna 1\nfreq_mhz,azimuth_deg,elevation_deg,gain_dbi\n";
  for (int el = 0; el <= 90; el += 45) flat += "10,0," + std::to_string(el) + ",10\n";
  writeFile(dir / "flat.csv", flat);
  const auto iso = runIonhopIn(dir, {"--format", "json", "circuit.txt", "iso.json"});
  ASSERT_EQ(iso.exitStatus, 0) << iso.standardError;
  const auto typed =
      runIonhopIn(dir, {"--tx-pattern", "flat.csv", "--format", "json", "circuit.txt", "typed.json"});
  ASSERT_EQ(typed.exitStatus, 0) << typed.standardError;
  EXPECT_NE(readFile(dir / "typed.json").find("\"txGainDbi\":10.0"), std::string::npos);
  // Without antennas the document is what it always was: no gains in it.
  EXPECT_EQ(readFile(dir / "iso.json").find("GainDbi\":"), std::string::npos);

  writeFile(dir / "bad.csv", "# ionhop-antenna 1\nfreq_mhz,azimuth_deg,elevation_deg,gain_dbi\n"
                             "10,0,0,1\n10,0,90,x\n");
  writeFile(dir / "out.txt", "earlier\n");
  const auto bad = runIonhopIn(dir, {"--rx-pattern", "bad.csv", "circuit.txt", "out.txt"});
  EXPECT_EQ(bad.exitStatus, 2);
  EXPECT_EQ(bad.standardError, "\nbad.csv: line 4: gain_dbi 'x': not a finite number\n");
  EXPECT_EQ(readFile(dir / "out.txt"), "earlier\n");
  const auto missing = runIonhopIn(dir, {"--tx-pattern", "none.csv", "circuit.txt", "out.txt"});
  EXPECT_EQ(missing.exitStatus, 2);
  EXPECT_EQ(missing.standardError, "\nnone.csv: the pattern file cannot be opened\n");
}

}  // namespace
}  // namespace ionhop
