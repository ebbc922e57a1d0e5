// kestra html: the HTML page of a result stored as STEM.json.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "cli/cli.h"
#include "kestra/html.h"
#include "kestra/json.h"

namespace fs = std::filesystem;

namespace kestra::cli {

int html_command(const Args& args) {
  std::string input, output;
  if (const int status = parse_input_and_output(args, input, output); status != kExitOk) {
    return status;
  }
  if (input.empty()) return usage_error("html needs a result file STEM.json");
  std::ifstream in(input, std::ios::binary);
  if (!in) {
    std::cerr << "kestra: the result file \"" << input << "\" cannot be read\n";
    return kExitInputError;
  }
  std::ostringstream text;
  text << in.rdbuf();
  RunResult result;
  std::string version;
  try {
    result = result_from_json(text.str(), version);
  } catch (const std::runtime_error& e) {
    std::cerr << "kestra: " << input << ": " << e.what() << '\n';
    return kExitInputError;
  }
  if (output.empty()) output = (fs::path(input).replace_extension(".html")).string();
  HtmlOptions page;
  page.version = version.empty() ? std::string("(version not recorded)") : version;
  // The date of the analysis the result keeps; a result without one (no
  // problem got as far as its report, or written before the date was kept)
  // says when the page was written instead.
  page.date = result.analysed
                  ? "analysed " + time_text(*result.analysed)
                  : "analysis date not recorded; page written " + clock_text(report_clock());
  page.source = fs::path(input).filename().string();
  return write_checked(output, to_html(result, page)) ? kExitOk : kExitOutputError;
}

}  // namespace kestra::cli
