#pragma once

// The amateur HF bands, for front ends that offer a band in place of a
// frequency (the page's band buttons): each band's edges, the widest
// allocation to the amateur service of the three ITU regions (Radio
// Regulations, Article 5), 60 m the secondary allocation of WRC-15
// (5351.5-5366.5 kHz), and a frequency of the band to offer when the user
// has chosen none in it. Frequencies in MHz.

#include <span>
#include <string>
#include <string_view>

#include "ionhop/Export.h"

namespace ionhop {

struct AmateurBand {
  std::string_view name;  // its wavelength, as operators name it ("20 m")
  double lowMhz;          // lower edge
  double highMhz;         // upper edge, above lowMhz
  double usualMhz;        // a frequency in the band, lowMhz..highMhz
};

// 160 m to 10 m, from the lowest band up.
IONHOP_API std::span<const AmateurBand> amateurBands();

// The bands as JSON (GET /api/v1/keys): an array of {"name", "lowMhz",
// "highMhz", "usualMhz"} in the order of amateurBands().
IONHOP_API std::string amateurBandsJson();

}  // namespace ionhop
