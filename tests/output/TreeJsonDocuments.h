#pragma once

// The JSON documents as a tree of the JSON library's values dumped to text:
// what formatJson and CoverageJsonWriter wrote before they wrote straight
// into a string, the bytes they must still write.

#include <string>
#include <vector>

#include "ionhop/Coverage.h"
#include "ionhop/Format.h"

namespace ionhop::test {

// formatJson's document.
std::string treeFormatJson(const Prediction& prediction, const RunSources& sources);

// CoverageJsonWriter's whole document for these points, in sweep order.
std::string treeCoverageJson(const Circuit& circuit, const CoverageGrid& grid,
                             const RunSources& sources, const std::vector<CoveragePoint>& points);

}  // namespace ionhop::test
