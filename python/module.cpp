// The compiled part of the Python module: runs analyses through the C++ API
// (a fresh Engine for every input, the GIL released while it runs) and hands
// the result value over as Python objects. Every number comes from the
// RunResult; nothing is parsed from the report text. The Python package
// (python/kestra/__init__.py) wraps these in its classes.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "kestra/kestra.h"
#include "kestra/named_input.h"

namespace py = pybind11;

namespace {

using kestra::ProblemResult;
using kestra::RunResult;

// One input: the name shown in the report banner and messages, and its text.
struct Input {
  std::string name;
  std::string text;
};

bool is_named_input(const std::string& name) {
  const std::string ext = ".toml";
  return name.size() >= ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0;
}

// The date and time printed in the report: SOURCE_DATE_EPOCH (seconds since
// 1970, UTC) when set, as the command does, so that a report can be
// reproduced byte for byte; else the machine's local time.
kestra::Clock report_clock() {
  const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
  if (epoch == nullptr || *epoch == '\0') return {};
  char* end = nullptr;
  const long long seconds = std::strtoll(epoch, &end, 10);
  if (*end != '\0') return {};
  return [seconds]() {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    return kestra::LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                             tm.tm_hour,        tm.tm_min,     tm.tm_sec};
  };
}

RunResult run_one(const Input& input, const kestra::Clock& clock) {
  kestra::RunPaths paths;
  paths.input = input.name;
  paths.input_text = input.text;
  if (is_named_input(input.name)) {
    // A named input reaches the engine as the classic records it stands for,
    // as it does through the kestra command; a bad key is an input error
    // that names its path.
    const std::size_t slash = input.name.find_last_of('/');
    const std::string file = slash == std::string::npos ? input.name : input.name.substr(slash + 1);
    try {
      paths.input_text = kestra::toml_to_classic(input.text, file);
    } catch (const kestra::NamedInputError& e) {
      RunResult refused;
      refused.outcome.kind = kestra::OutcomeKind::input_error;
      refused.outcome.message = e.what();
      refused.outcome.file = input.name;
      refused.outcome.field = e.key_path();
      return refused;
    }
  }
  paths.version = KESTRA_VERSION_TEXT;
  kestra::RunOptions options;
  options.keep_text = true;
  // A fresh engine: tables kept between runs are the front end's contract,
  // not what a script expects.
  kestra::Engine engine;
  return engine.run(paths, clock, options);
}

// Texts of the engine (titles, messages, the report) are bytes; each byte
// becomes one character (Latin-1), so that text.encode("latin-1") gives the
// bytes a file run writes.
py::str text(const std::string& s) {
  PyObject* o = PyUnicode_DecodeLatin1(s.data(), static_cast<Py_ssize_t>(s.size()), nullptr);
  if (o == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(o);
}

py::list texts(const std::vector<std::string>& v) {
  py::list out;
  for (const std::string& s : v) out.append(text(s));
  return out;
}

template <typename T, typename Get>
py::array_t<double> column(const std::vector<T>& rows, Get get) {
  py::array_t<double> a(static_cast<py::ssize_t>(rows.size()));
  auto m = a.mutable_unchecked<1>();
  for (std::size_t i = 0; i < rows.size(); ++i) m(static_cast<py::ssize_t>(i)) = get(rows[i]);
  return a;
}

py::array_t<double> array(const std::vector<double>& v) {
  return column(v, [](double x) { return x; });
}

py::dict units_dict(const kestra::UnitNames& u) {
  py::dict d;
  d["depth"] = u.depth;
  d["length"] = u.length;
  d["force"] = u.force;
  d["moment"] = u.moment;
  d["stiffness"] = u.stiffness;
  d["line_load"] = u.line_load;
  d["pressure"] = u.pressure;
  return d;
}

py::dict problem_dict(const ProblemResult& p) {
  using kestra::StationResult;
  py::dict d;
  d["index"] = p.index;
  d["title"] = text(p.title);
  d["NSTAGE"] = p.NSTAGE;
  d["stage"] = p.stage;
  d["long_term"] = p.long_term;
  d["KUNIT"] = p.KUNIT;
  d["units"] = units_dict(p.units);
  d["WSPC"] = p.WSPC;
  d["status"] = kestra::to_string(p.status);
  d["message"] = text(p.message);
  d["iterations"] = p.iterations;
  d["warnings"] = texts(p.warnings);

  const auto& s = p.stations;
  py::dict st;
  st["station"] = column(s, [](const StationResult& r) { return static_cast<double>(r.station); });
  st["depth"] = column(s, [](const StationResult& r) { return r.depth; });
  st["deflection"] = column(s, [](const StationResult& r) { return r.deflection; });
  st["slope"] = column(s, [](const StationResult& r) { return r.slope; });
  st["moment"] = column(s, [](const StationResult& r) { return r.moment; });
  st["shear"] = column(s, [](const StationResult& r) { return r.shear; });
  st["soil_reaction"] = column(s, [](const StationResult& r) { return r.soil_reaction; });
  st["net_force"] = column(s, [](const StationResult& r) { return r.net_force; });
  st["ei"] = column(s, [](const StationResult& r) { return r.ei; });
  d["stations"] = st;
  d["last_deflection"] = array(p.last_deflection);

  py::list tb;
  for (const kestra::TieBackResult& t : p.tiebacks) {
    py::dict x;
    x["number"] = t.number;
    x["station"] = t.station;
    x["depth"] = t.depth;
    x["angle"] = t.angle;
    x["spacing"] = t.spacing;
    x["prestress"] = t.prestress;
    x["horizontal_force"] = t.horizontal_force;
    x["force"] = t.force;
    x["force_per_anchor"] = t.force_per_anchor;
    tb.append(x);
  }
  d["tiebacks"] = tb;
  py::list rs;
  for (const kestra::RestraintResult& r : p.restraints) {
    py::dict x;
    x["kind"] = "restraint";
    x["station"] = r.station;
    x["depth"] = r.depth;
    x["force"] = r.force;
    x["moment"] = r.moment;
    rs.append(x);
  }
  for (const kestra::NodeReaction& n : p.node_reactions) {
    py::dict x;
    x["kind"] = "held point";
    x["number"] = n.number;
    x["station"] = n.station;
    x["depth"] = n.depth;
    x["force"] = n.force;
    rs.append(x);
  }
  d["reactions"] = rs;

  using kestra::PressurePoint;
  const auto& q = p.pressure;
  py::dict pr;
  pr["depth"] = column(q, [](const PressurePoint& r) { return r.depth; });
  pr["load"] = column(q, [](const PressurePoint& r) { return r.load; });
  pr["soil"] = column(q, [](const PressurePoint& r) { return r.soil; });
  pr["uniform_surcharge"] = column(q, [](const PressurePoint& r) { return r.uniform_surcharge; });
  pr["envelope"] = column(q, [](const PressurePoint& r) { return r.envelope; });
  pr["surcharge"] = column(q, [](const PressurePoint& r) { return r.surcharge; });
  pr["water"] = column(q, [](const PressurePoint& r) { return r.water; });
  d["pressure"] = pr;

  py::list curves;
  for (const kestra::SpringCurve& c : p.springs) {
    py::dict x;
    x["first_station"] = c.first_station;
    x["last_station"] = c.last_station;
    x["chained"] = c.chained;
    x["y"] = array(c.y);
    x["p"] = array(c.p);
    curves.append(x);
  }
  d["py_curves"] = curves;
  return d;
}

const char* kind_name(kestra::OutcomeKind k) {
  switch (k) {
    case kestra::OutcomeKind::completed:
      return "completed";
    case kestra::OutcomeKind::input_error:
      return "input_error";
    case kestra::OutcomeKind::run_stop:
      return "run_stop";
    case kestra::OutcomeKind::io_error:
      return "io_error";
  }
  return "completed";
}

py::dict outcome_dict(const RunResult& r) {
  py::dict o;
  o["kind"] = kind_name(r.outcome.kind);
  o["message"] = text(r.outcome.message);
  o["stop_code"] = r.outcome.stop_code;
  o["file"] = text(r.outcome.file);
  o["line"] = r.outcome.line;
  o["field"] = text(r.outcome.field);
  return o;
}

using Shared = std::shared_ptr<RunResult>;

Shared run(const std::string& name, const py::bytes& data) {
  Input input{name, std::string(data)};
  auto r = std::make_shared<RunResult>();
  const kestra::Clock clock = report_clock();
  {
    py::gil_scoped_release release;
    *r = run_one(input, clock);
  }
  return r;
}

// Runs every input in `threads` threads (0: one per core), each with its
// own Engine; the results keep the order of the inputs.
std::vector<Shared> run_many(const std::vector<Input>& inputs, int threads) {
  std::vector<RunResult> results(inputs.size());
  const kestra::Clock clock = report_clock();
  {
    py::gil_scoped_release release;
    unsigned n = threads > 0 ? static_cast<unsigned>(threads)
                             : std::max(1u, std::thread::hardware_concurrency());
    n = std::min<unsigned>(n, static_cast<unsigned>(std::max<std::size_t>(inputs.size(), 1)));
    std::atomic<std::size_t> next{0};
    auto work = [&] {
      for (std::size_t i = next++; i < inputs.size(); i = next++) results[i] = run_one(inputs[i], clock);
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < n; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
  }
  std::vector<Shared> out;
  out.reserve(results.size());
  for (RunResult& r : results) out.push_back(std::make_shared<RunResult>(std::move(r)));
  return out;
}

}  // namespace

PYBIND11_MODULE(_kestra, m) {
  m.doc() = "Kestra's compiled engine: analyses from input text, results as plain data.";
  m.attr("__version__") = KESTRA_VERSION_TEXT;
  // The input text as bytes, exactly as a file holds them.
  py::class_<Input>(m, "Input")
      .def(py::init([](const std::string& name, const py::bytes& data) {
             return Input{name, std::string(data)};
           }),
           py::arg("name"), py::arg("data"))
      .def_readonly("name", &Input::name)
      .def_property_readonly("data", [](const Input& i) { return py::bytes(i.text); });
  // The result stays a C++ value; its parts become Python objects only when
  // asked for, so that a study of thousands of runs converts only what it
  // reads.
  py::class_<RunResult, Shared>(m, "RunResult")
      .def_property_readonly("outcome", &outcome_dict)
      .def_property_readonly("status",
                             [](const RunResult& r) { return kestra::to_string(r.status); })
      .def_property_readonly("exit_code", &RunResult::exit_code)
      .def_property_readonly("problem_count", [](const RunResult& r) { return r.problems.size(); })
      .def("problem",
           [](const RunResult& r, std::size_t i) {
             if (i >= r.problems.size()) throw py::index_error("no such problem");
             return problem_dict(r.problems[i]);
           })
      .def_property_readonly("analysed",
                             [](const RunResult& r) -> py::object {
                               if (!r.analysed) return py::none();
                               const kestra::LocalTime& t = *r.analysed;
                               return py::make_tuple(t.year, t.month, t.day, t.hour, t.minute,
                                                     t.second);
                             })
      .def_property_readonly("report_text", [](const RunResult& r) { return text(r.report_text); })
      .def_property_readonly("plot_text", [](const RunResult& r) { return text(r.plot_text); })
      .def_property_readonly("log_text", [](const RunResult& r) { return text(r.log_text); })
      .def_property_readonly("diagnostics", [](const RunResult& r) { return text(r.diagnostics); });
  m.def("run", &run, py::arg("name"), py::arg("data"), "Analyse one input with a fresh engine.");
  m.def("run_many", &run_many, py::arg("inputs"), py::arg("threads") = 0,
        "Analyse many inputs in parallel threads; returns the results in input order.");
}
