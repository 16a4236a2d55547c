// Agreement of the antenna gains with the reference tables of the antenna
// method note: reads dipole.csv, monopole.csv and inverted_v.csv from the
// folder given (the shared reference data's data/antennas) and prints, per
// group of rows, the count, the largest and the median absolute difference
// in dB between this library's gain and each tabulated column. The figures
// of docs/antennas.md come from this program.
//
//   ionhop_antenna_agreement ../shared/data/antennas

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ionhop/Antenna.h"

namespace {

using Row = std::map<std::string, std::string>;

std::vector<Row> readCsv(const std::string& path) {
  std::ifstream in(path);
  std::vector<Row> rows;
  std::string line;
  std::vector<std::string> header;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::stringstream ss(line);
    std::string f;
    while (std::getline(ss, f, ',')) fields.push_back(f);
    if (header.empty()) {
      header = fields;
      continue;
    }
    Row r;
    for (std::size_t i = 0; i < header.size() && i < fields.size(); ++i) r[header[i]] = fields[i];
    rows.push_back(r);
  }
  return rows;
}

ionhop::GroundType groundOf(const std::string& name) {
  if (name == "poor") return ionhop::GroundType::kPoor;
  if (name == "good") return ionhop::GroundType::kGood;
  if (name == "sea") return ionhop::GroundType::kSea;
  return ionhop::GroundType::kAverage;
}

double num(const Row& r, const char* key) { return std::stod(r.at(key)); }

void report(const char* what, std::vector<double> d) {
  if (d.empty()) return;
  std::sort(d.begin(), d.end());
  std::printf("%-62s n %5zu  max %7.3f  median %6.3f dB\n", what, d.size(), d.back(), d[d.size() / 2]);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER-WITH-dipole.csv\n", argv[0]);
    return 2;
  }
  const std::string dir = std::string(argv[1]) + "/";
  using ionhop::Antenna;
  using ionhop::AntennaType;

  const std::vector<Row> dipole = readCsv(dir + "dipole.csv");
  std::vector<double> free, all[3], low[3], coupled;
  const int azimuths[3] = {0, 45, 90};
  for (const Row& r : dipole) {
    Antenna a;
    a.type = AntennaType::kDipole;
    a.heightM = num(r, "height_m");
    a.ground = groundOf(r.at("ground"));
    const double el = num(r, "elev_deg"), az = num(r, "az_off_broadside_deg");
    const double g = ionhop::antennaGainDbi(a, el, az, num(r, "freq_mhz"));
    free.push_back(std::fabs(g - num(r, "textbook_free_dbi")));
    coupled.push_back(std::fabs(g - num(r, "textbook_coupled_dbi")));
    for (int i = 0; i < 3; ++i) {
      if (az != azimuths[i]) continue;
      const double d = std::fabs(g - num(r, "voacapl_t23_dbi"));
      all[i].push_back(d);
      if (el >= 1 && el <= 20) low[i].push_back(d);
    }
  }
  report("dipole vs textbook_free_dbi (all rows)", free);
  report("dipole vs textbook_coupled_dbi (feed resistance with image)", coupled);
  for (int i = 0; i < 3; ++i) {
    char label[96];
    std::snprintf(label, sizeof label, "dipole vs voacapl_t23_dbi, azimuth %d, all elevations", azimuths[i]);
    report(label, all[i]);
    std::snprintf(label, sizeof label, "dipole vs voacapl_t23_dbi, azimuth %d, elevations 1-20", azimuths[i]);
    report(label, low[i]);
  }

  std::vector<double> mono, t22;
  for (const Row& r : readCsv(dir + "monopole.csv")) {
    Antenna a;
    a.type = AntennaType::kVertical;
    a.ground = groundOf(r.at("ground"));
    const double el = num(r, "elev_deg");
    const double g = ionhop::antennaGainDbi(a, el, 0.0, num(r, "freq_mhz"));
    mono.push_back(std::fabs(g - num(r, "textbook_minus_0574_dbi")));
    if (el > 0 && el < 90) t22.push_back(std::fabs(g - num(r, "voacapl_t22_dbi")));
  }
  report("vertical vs textbook_minus_0574_dbi (all rows)", mono);
  report("vertical vs voacapl_t22_dbi (0 < elevation < 90)", t22);

  std::vector<double> vee;
  for (const Row& r : readCsv(dir + "inverted_v.csv")) {
    Antenna a;
    a.type = AntennaType::kInvertedV;
    a.heightM = num(r, "apex_height_m");
    a.droopDeg = num(r, "droop_deg");
    a.ground = groundOf(r.at("ground"));
    const double g = ionhop::antennaGainDbi(a, num(r, "elev_deg"), num(r, "az_off_broadside_deg"),
                                            num(r, "freq_mhz"));
    vee.push_back(std::fabs(g - num(r, "textbook_free_dbi")));
  }
  report("inverted V vs textbook_free_dbi (all rows)", vee);
  return 0;
}
