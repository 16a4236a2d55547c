#include "CommandLine.h"

#include <CLI/CLI.hpp>

#include <string>
#include <utility>
#include <vector>

#include "ionhop/Coefficients.h"

namespace ionhop {
namespace {

const char* const kOptionSummary =
    "the options are --help, --version, --coefficients FILE, --threads N, "
    "--format report|map|json|csv, --method defined|ccir|ccir-p533, --tx-pattern FILE, "
    "--rx-pattern FILE and --quiet, before the two file names";

// The options that take a value, with what they accept.
const std::pair<const char*, const char*> kValueOptions[] = {
    {"--coefficients", "the name of a coefficient file"},
    {"--threads", "a whole number from 1 to 1024"},
    {"--format", "report, map, json or csv"},
    {"--method", "defined, ccir or ccir-p533"},
    {"--tx-pattern", "the name of an antenna pattern file"},
    {"--rx-pattern", "the name of an antenna pattern file"},
};

// How often an option is given before the file names (as "--name" or "--name=value").
int occurrences(int argc, char** argv, const std::string& name) {
  int count = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--") break;
    if (arg == name || arg.rfind(name + "=", 0) == 0) ++count;
  }
  return count;
}

CommandLine badOption(std::string problem) {
  CommandLine c;
  c.outcome = CommandLine::Outcome::kBadOption;
  c.problem = std::move(problem);
  return c;
}

bool parseThreads(const std::string& text, unsigned& threads) {
  if (text.empty() || text.size() > 4) return false;
  unsigned value = 0;
  for (const char ch : text) {
    if (ch < '0' || ch > '9') return false;
    value = value * 10 + static_cast<unsigned>(ch - '0');
  }
  if (value < 1 || value > kMaxThreadCount) return false;
  threads = value;
  return true;
}

bool parseFormat(const std::string& text, OutputFormat& format) {
  if (text == "report") format = OutputFormat::kReport;
  else if (text == "map") format = OutputFormat::kMap;
  else if (text == "json") format = OutputFormat::kJson;
  else if (text == "csv") format = OutputFormat::kCsv;
  else return false;
  return true;
}

}  // namespace

std::string helpText() {
  const std::string shipped = shippedCoefficientPath();
  return "Usage: ionhop [options] inputfile outputfile\n"
         "\n"
         "Predicts HF sky-wave propagation for the circuit file inputfile and writes the\n"
         "report, the map file, JSON or CSV to outputfile (written in full or not at all).\n"
         "\n"
         "Options (before the two file names):\n"
         "  --help                 this text, then exit\n"
         "  --version              the version, then exit\n"
         "  --coefficients FILE    the coefficient file (default: $IONHOP_COEFFICIENTS,\n"
         "                         else zormuf2.dat in the working folder)\n"
         "  --threads N            threads of a map run, 1 to 1024 (default: the CPUs\n"
         "                         this process may run on)\n"
         "  --format FORMAT        report, map, json or csv (default: map when the\n"
         "                         circuit's [Output] is Map, else report)\n"
         "  --method METHOD        how the path MUF is found: defined (the model's own,\n"
         "                         the default), ccir (the CCIR maps with P.533 up to\n"
         "                         4000 km, Report 340 beyond) or ccir-p533 (the maps\n"
         "                         with P.533 throughout); replaces the circuit's [Method]\n"
         "  --tx-pattern FILE      the transmitting antenna's pattern, a table of gains\n"
         "                         or an antenna file of type 11, 13 or 14\n"
         "                         (docs/antennas.md); replaces the circuit's [TXAntenna]\n"
         "  --rx-pattern FILE      the same for the receiving antenna and [RXAntenna]\n"
         "  --quiet                no progress or timing lines on standard error\n"
         "  --                     ends the options (for a file name beginning with -)\n"
         "\n"
         "The coefficient file shipped with ionhop (name it with --coefficients to run\n"
         "from a folder without zormuf2.dat): " +
         (shipped.empty() ? std::string("none found") : shipped) + "\n";
}

CommandLine parseCommandLine(int argc, char** argv) {
  CLI::App app{"ionhop"};
  app.set_help_flag();  // --help is handled below, after the other checks pass
  app.positionals_at_end(true);
  bool help = false, version = false, quiet = false;
  std::string coefficients, threads, format, method, txPattern, rxPattern;
  std::vector<std::string> files;
  app.add_flag("--help", help);
  app.add_flag("--version", version);
  auto* coefficientOption = app.add_option("--coefficients", coefficients);
  auto* threadOption = app.add_option("--threads", threads);
  auto* formatOption = app.add_option("--format", format);
  auto* methodOption = app.add_option("--method", method);
  auto* txPatternOption = app.add_option("--tx-pattern", txPattern);
  auto* rxPatternOption = app.add_option("--rx-pattern", rxPattern);
  app.add_flag("--quiet", quiet);
  app.add_option("files", files);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ArgumentMismatch& e) {
    // An option with a value: the value missing, or the option given twice.
    for (const auto& [name, accepted] : kValueOptions) {
      const std::string what = e.what();
      if (what.rfind(std::string(name) + ":", 0) != 0) continue;
      const int count = occurrences(argc, argv, name);
      if (count > 1)
        return badOption(std::string(name) + " is given " + std::to_string(count) +
                         " times: it takes one value, " + accepted);
      return badOption(std::string(name) + " needs a value: " + accepted);
    }
    return badOption(std::string(e.what()) + "; " + kOptionSummary);
  } catch (const CLI::ParseError& e) {
    return badOption(std::string(e.what()) + "; " + kOptionSummary);
  }

  CommandLine c;
  if (help) {
    c.outcome = CommandLine::Outcome::kHelp;
    return c;
  }
  if (version) {
    c.outcome = CommandLine::Outcome::kVersion;
    return c;
  }
  if (*threadOption && !parseThreads(threads, c.threads))
    return badOption("--threads " + threads + ": the number of threads must be a whole number "
                     "from 1 to " + std::to_string(kMaxThreadCount));
  if (*formatOption && !parseFormat(format, c.format))
    return badOption("--format " + format + ": the format must be report, map, json or csv");
  if (*methodOption) {
    PathMethod m = PathMethod::kDefined;
    if (!pathMethodOfName(method, m))
      return badOption("--method " + method + ": the method must be " + acceptedPathMethodNames());
    c.method = m;
  }
  if (*txPatternOption && txPattern.empty())
    return badOption("--tx-pattern \"\": the antenna pattern file must be named");
  if (*rxPatternOption && rxPattern.empty())
    return badOption("--rx-pattern \"\": the antenna pattern file must be named");
  c.txPatternPath = txPattern;
  c.rxPatternPath = rxPattern;
  if (*coefficientOption && coefficients.empty())
    return badOption("--coefficients \"\": the coefficient file must be named");
  if (files.size() != 2) {
    c.outcome = CommandLine::Outcome::kUsage;
    return c;
  }
  c.circuitPath = files[0];
  c.outputPath = files[1];
  c.coefficientPath = *coefficientOption ? coefficients : defaultCoefficientPath();
  c.quiet = quiet;
  return c;
}

}  // namespace ionhop
