// The reception keys of a circuit: what each sets, the defaults, and the
// refusals naming the key, the value and what is accepted.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ionhop/CircuitReader.h"
#include "support/RunProgram.h"

namespace ionhop {
namespace {

const std::string& kCircuit = testing::kAcceptedCircuit;

TEST(ReceptionKeys, DefaultsAndWhatEachKeySets) {
  struct Case {
    const char* lines;
    const char* mode;
    double requiredDbHz, bandwidthHz, reliability, rxGain, noiseAt3MhzDbwHz;
  } cases[] = {
      // Nothing given: SSB's 45 dB-Hz in 2500 Hz, 90 %, residential noise.
      {"", "SSB", 45.0, 2500.0, 0.9, 0.0, -144.716},
      {"[Mode] FT8\n", "FT8", -21.0 + 10.0 * std::log10(2500.0), 50.0, 0.9, 0.0, -144.716},
      {"[Mode] cw\n[RequiredSNR] 30\n", "CW", 30.0, 500.0, 0.9, 0.0, -144.716},
      {"[Bandwidth] 3000\n[RequiredReliability] 50\n", "SSB", 45.0, 3000.0, 0.5, 0.0, -144.716},
      {"[Noise] Rural\n[RXGain] 6.5\n", "SSB", 45.0, 2500.0, 0.9, 6.5, -150.016},
      {"[Noise] quiet-rural\n", "SSB", 45.0, 2500.0, 0.9, 0.0, -164.046},
      {"[Noise] -140\n", "SSB", 45.0, 2500.0, 0.9, 0.0, -140.0},
      // 0: the mode's figures.
      {"[Mode] WSPR\n[RequiredSNR] 0\n[Bandwidth] 0\n", "WSPR", -31.0 + 10.0 * std::log10(2500.0),
       5.9, 0.9, 0.0, -144.716},
  };
  for (const Case& c : cases) {
    const CircuitReading r = readCircuitText(kCircuit + c.lines);
    ASSERT_TRUE(r.accepted()) << c.lines << r.problem;
    const ReceptionSettings& s = r.circuit.reception;
    EXPECT_EQ(s.modeName, c.mode) << c.lines;
    EXPECT_NEAR(s.requiredSnrDbHz, c.requiredDbHz, 1e-9) << c.lines;
    EXPECT_EQ(s.bandwidthHz, c.bandwidthHz) << c.lines;
    EXPECT_NEAR(s.requiredReliability, c.reliability, 1e-12) << c.lines;
    EXPECT_EQ(s.rxGainDbi, c.rxGain) << c.lines;
    EXPECT_NEAR(manMadeLevelAt3MhzDbwHz(manMadeNoiseLineOf(s)), c.noiseAt3MhzDbwHz, 0.001) << c.lines;
  }
}

TEST(ReceptionKeys, RefusalsNameTheKeyTheValueAndWhatIsAccepted) {
  const struct {
    const char* line;
    const char* problem;
  } cases[] = {
      {"[Noise] suburban\n",
       "[Noise] suburban: the noise must be city, residential, rural, quiet-rural or remote, or a "
       "man-made noise level at 3 MHz from -200 to -100 dBW/Hz"},
      {"[Noise] -90\n", "[Noise] -90: the noise must be city"},
      {"[Mode] OLIVIA\n",
       "[Mode] OLIVIA: the mode must be AM, SSB, CW, RTTY, PSK31, FT8, FT4, WSPR, JT65 or JT9"},
      {"[RequiredSNR] 151\n", "[RequiredSNR] 151: the required SNR must be from -50 to 150 dB-Hz"},
      {"[Bandwidth] -5\n", "[Bandwidth] -5: the bandwidth must be from 1 to 100000 Hz (0: the mode's)"},
      {"[RequiredReliability] 100\n",
       "[RequiredReliability] 100: the required reliability must be from 1 to 99 %"},
      // 0 is no default here (unlike [RequiredSNR] and [Bandwidth]): a reliability of 0 would
      // make every frequency the lowest reliable one.
      {"[RequiredReliability] 0\n",
       "[RequiredReliability] 0: the required reliability must be from 1 to 99 %"},
      {"[RequiredReliability] 0.5\n",
       "[RequiredReliability] 0.5: the required reliability must be from 1 to 99 %"},
      {"[RXGain] 101\n", "[RXGain] 101: the receiving antenna gain must be from -99.9 to 100 dBi"},
  };
  for (const auto& c : cases) {
    const CircuitReading r = readCircuitText(kCircuit + c.line);
    EXPECT_FALSE(r.accepted()) << c.line;
    EXPECT_EQ(r.problem.substr(0, std::string(c.problem).size()), c.problem) << r.problem;
  }
}

}  // namespace
}  // namespace ionhop
