// The kestra command: analyse input data files, or do what the front end's
// call does (NAMES.dat in the working directory).
#include <exception>
#include <iostream>
#include <string>

#include "cli/cli.h"

namespace kestra::cli {

namespace {

const char* const kUsage =
    "usage: kestra run INPUT [-o DIR] [--csv] [--html] [--fy FY] [--keep-scratch DIR]\n"
    "                                   analyse the input data file INPUT (classic records,\n"
    "                                   or a named input INPUT.toml); write STEM.out\n"
    "                                   (report), STEM.plt (plot file), STEM.log (iteration\n"
    "                                   log) and STEM.json (results) in DIR (default: beside\n"
    "                                   INPUT); --csv also writes STEM.stageK.csv, the\n"
    "                                   station rows of problem K; --html also writes\n"
    "                                   STEM.html, the results with their diagrams;\n"
    "                                   --keep-scratch also writes the scratch files\n"
    "                                   STEM.pressure.tmp and STEM.pycurves.tmp (pressure\n"
    "                                   distribution, p-y curves) in DIR; STEM.summary.txt\n"
    "                                   has the stage envelopes and the bending stress M/S\n"
    "       kestra run INPUT... [-j N] [options as above]\n"
    "                                   many inputs (files, folders of .dat and .toml\n"
    "                                   files, or patterns such as 'walls/*.dat') in one\n"
    "                                   process on N threads (default: every core), each\n"
    "                                   with the outputs of a single run; a summary at the\n"
    "                                   end, exit status the worst of the runs (1 above 4)\n"
    "       kestra fos INPUT [-o DIR] [--jobs N] [--upper F] [--fy FY]\n"
    "                                   factor of safety of every stage by strength\n"
    "                                   reduction (tan PHI and S divided by F); prints the\n"
    "                                   answer and writes STEM.fos.json\n"
    "       kestra embed INPUT --fos F [-o DIR] [--jobs N] [--upper F] [--fy FY]\n"
    "                                   shortest wall (tip moved by whole increments) whose\n"
    "                                   every stage reaches F; writes STEM.embed.json\n"
    "                                   --fy: yield stress (lb/in^2 or kN/m^2) for the\n"
    "                                   utilisation of the section at the greatest moment\n"
    "       kestra check INPUT          validate INPUT without analysing it\n"
    "       kestra check --schema       print the JSON Schema of the named input\n"
    "       kestra convert INPUT [-o OUTPUT]\n"
    "                                   classic records to a named input (OUTPUT.toml) or\n"
    "                                   back (any other OUTPUT; classic to classic adds the\n"
    "                                   field names); OUTPUT - writes to standard output;\n"
    "                                   without -o, INPUT with the other extension, which\n"
    "                                   must not exist yet\n"
    "       kestra html STEM.json [-o FILE]\n"
    "                                   write the HTML page of a stored result (default:\n"
    "                                   STEM.html beside it)\n"
    "       kestra                      run as the front end does: the files named by\n"
    "                                   NAMES.dat in the working directory\n"
    "       kestra --help | --version\n"
    "\n"
    "SOURCE_DATE_EPOCH, when set, fixes the date and time printed in the report (UTC).\n"
    "Exit status: 0 every problem converged; 1 input error; 2 run stop; 3 usage;\n"
    "4 a problem was refused, failed or not analysed; 5 an output file could not be\n"
    "written.\n";

struct Command {
  const char* name;
  int (*run)(const Args&);
};

// One row per sub-command.
constexpr Command kCommands[] = {
    {"run", run_command},     {"fos", fos_command},         {"embed", embed_command},
    {"check", check_command}, {"convert", convert_command}, {"html", html_command},
};

}  // namespace

}  // namespace kestra::cli

namespace {

int dispatch(int argc, char** argv) {
  using namespace kestra::cli;
  Args args(argv + 1, argv + argc);
  if (args.empty()) return names_file_command();
  if (args[0] == "--help" || args[0] == "-h") {
    std::cout << kUsage;
    return kExitOk;
  }
  if (args[0] == "--version") {
    std::cout << "kestra " << KESTRA_VERSION_TEXT << '\n';
    return kExitOk;
  }
  for (const Command& c : kCommands) {
    if (args[0] != c.name) continue;
    // kestra run --help asks for the usage, as kestra --help does.
    for (std::size_t i = 1; i < args.size(); ++i) {
      if (args[i] == "--help" || args[i] == "-h") {
        std::cout << kUsage;
        return kExitOk;
      }
    }
    return c.run(Args(args.begin() + 1, args.end()));
  }
  return usage_error("unknown command \"" + args[0] + "\"");
}

}  // namespace

int main(int argc, char** argv) {
  // The sub-commands answer every fault with a message and an exit status;
  // anything that still escapes them (memory exhausted) must not abort the
  // process without a word.
  try {
    return dispatch(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "kestra: the command could not go on: " << e.what() << '\n';
  } catch (...) {
    std::cerr << "kestra: the command could not go on\n";
  }
  return kestra::cli::kExitInputError;
}
