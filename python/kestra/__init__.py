"""Kestra: analysis of flexible retaining walls and laterally loaded piles.

The wall is a beam-column on nonlinear soil springs (p-y curves), loaded by
earth pressure, water and surcharges, with tie-backs, supports and
construction stages. This module runs Kestra's engine in the process and
returns its results as NumPy arrays (and pandas tables when pandas is
installed)::

    import kestra
    r = kestra.run("examples/traced_anchored_english.dat")
    stage = r.stages[0]
    print(stage.status, stage.stations.moment.max(), stage.units["moment"])

Every call analyses its input from a fresh state: nothing is carried over
from one call to the next. The analysis runs with the GIL released, so
threads run analyses in parallel; `run_many` does that for you.

Units are the report's (feet, inches, pounds and lb-in in English units;
metres, kN and kN-m in SI) unless `units="si"` or `units="english"` asks for
the other system. Forces and moments are per analysed wall element of width
WSPC (`stage.wspc`), except `force_per_anchor`.
"""

from __future__ import annotations

import itertools
import os
import string
from dataclasses import dataclass
from typing import Any, Dict, Iterable, List, Mapping, Optional, Sequence, Union

import sys

# Debian's NumPy belongs to Debian's Python; another python3 first on PATH
# (pyenv, conda) has none of it, and ImportError alone does not say so.
_THIS_PYTHON = f"{sys.executable}, Python {sys.version.split()[0]}"
try:
    import numpy as np
except ImportError as _e:
    raise ImportError(
        f"kestra needs NumPy, which this Python ({_THIS_PYTHON}) cannot import. On Debian "
        "run kestra with /usr/bin/python3 (NumPy from apt-get install python3-numpy), or "
        "install NumPy for this interpreter (docs/python.md, Set-up)") from _e

try:
    from . import _kestra
except ImportError as _e:
    raise ImportError(
        f"the compiled part of kestra does not load in this Python ({_THIS_PYTHON}): it is "
        "built for the interpreter CMake found (on Debian /usr/bin/python3). Run kestra with "
        f"that one, or build it for this one (docs/python.md, Set-up). ({_e})") from _e

__all__ = [
    "run",
    "run_many",
    "study",
    "headline",
    "Result",
    "Stage",
    "Stations",
    "KestraError",
    "InputError",
    "RunStopped",
    "OutputError",
]

__version__ = _kestra.__version__


class KestraError(Exception):
    """A run that did not reach its end. `message` is the engine's one line."""

    def __init__(self, message: str):
        super().__init__(message)
        self.message = message


class InputError(KestraError):
    """The input could not be read: `file`, `line` (from 1) and `field` say where."""

    def __init__(self, message: str, file: str = "", line: int = 0, field: str = ""):
        super().__init__(message)
        self.file = file
        self.line = line
        self.field = field


class RunStopped(KestraError):
    """A check stopped the run at once; `code` is its stop code."""

    def __init__(self, message: str, code: int = 0):
        super().__init__(message)
        self.code = code


class OutputError(KestraError):
    """An output could not be written."""


# Conversion of each kind of quantity from English report units to SI.
_TO_SI = {
    "depth": 0.3048,  # ft -> m
    "length": 0.0254,  # in -> m
    "force": 4.4482216152605e-3,  # lb -> kN
    "moment": 4.4482216152605e-3 * 0.0254,  # lb-in -> kN-m
    "stiffness": 4.4482216152605e-3 * 0.0254**2,  # lb-in^2 -> kN-m^2
    "line_load": 4.4482216152605e-3 / 0.0254,  # lb/in -> kN/m
    "pressure": 4.4482216152605e-3 / 0.0254**2,  # lb/in^2 -> kN/m^2
}
_SI_NAMES = {"depth": "m", "length": "m", "force": "kN", "moment": "kN-m",
             "stiffness": "kN-m^2", "line_load": "kN/m", "pressure": "kN/m^2"}
_ENGLISH_NAMES = {"depth": "ft", "length": "in", "force": "lb", "moment": "lb-in",
                  "stiffness": "lb-in^2", "line_load": "lb/in", "pressure": "lb/in^2"}

# The kind of every quantity, for unit conversion.
_STATION_KINDS = {"depth": "depth", "deflection": "length", "moment": "moment",
                  "shear": "force", "soil_reaction": "line_load", "net_force": "force",
                  "ei": "stiffness"}
_TIEBACK_KINDS = {"depth": "depth", "spacing": "depth", "prestress": "force",
                  "horizontal_force": "force", "force": "force", "force_per_anchor": "force"}
_REACTION_KINDS = {"depth": "depth", "force": "force", "moment": "moment"}
_PRESSURE_KINDS = {"depth": "length", "load": "line_load", "soil": "line_load",
                   "uniform_surcharge": "line_load", "envelope": "line_load",
                   "surcharge": "line_load", "water": "line_load"}


def _check_units(units: Optional[str]) -> None:
    if units is not None and units.lower() not in ("si", "english"):
        raise ValueError(f'units must be None, "si" or "english", not {units!r}')


def _factor(kunit: int, units: Optional[str], kind: str) -> float:
    """Factor from the problem's units to the units asked for."""
    if units is None or kunit not in (1, 2):
        return 1.0
    want = units.lower()
    if want not in ("si", "english"):
        raise ValueError(f'units must be None, "si" or "english", not {units!r}')
    if (kunit == 2 and want == "si") or (kunit == 1 and want == "english"):
        return 1.0
    return _TO_SI[kind] if want == "si" else 1.0 / _TO_SI[kind]


def _unit_names(kunit: int, units: Optional[str], names: Mapping[str, str]) -> Dict[str, str]:
    if units is None or kunit not in (1, 2):
        return dict(names)
    return dict(_SI_NAMES if units.lower() == "si" else _ENGLISH_NAMES)


class Stations:
    """The station rows of a converged stage, one NumPy array per quantity,
    from the top of the wall (station 0) to its tip."""

    fields = ("station", "depth", "deflection", "slope", "moment", "shear",
              "soil_reaction", "net_force", "ei")

    def __init__(self, columns: Mapping[str, np.ndarray]):
        for name in self.fields:
            setattr(self, name, np.asarray(columns[name]))
        self.station = self.station.astype(int)

    def __len__(self) -> int:
        return len(self.depth)

    def as_dict(self) -> Dict[str, np.ndarray]:
        return {name: getattr(self, name) for name in self.fields}

    def __repr__(self) -> str:
        return f"<Stations: {len(self)} stations>"


@dataclass
class Stage:
    """One problem of the input: a construction stage or the long-term case."""

    index: int
    title: str
    status: str
    message: str
    iterations: int
    warnings: List[str]
    units: Dict[str, str]
    wspc: float
    kunit: int
    nstage: int
    long_term: bool
    stations: Stations
    last_deflection: np.ndarray
    tiebacks: List[Dict[str, Any]]
    reactions: List[Dict[str, Any]]
    pressure: Dict[str, np.ndarray]
    py_curves: List[Dict[str, Any]]

    @property
    def converged(self) -> bool:
        return self.status == "converged"


def _stage(p: Dict[str, Any], units: Optional[str]) -> Stage:
    k = p["KUNIT"]
    f = lambda kind: _factor(k, units, kind)  # noqa: E731
    cols = dict(p["stations"])
    for name, kind in _STATION_KINDS.items():
        cols[name] = np.asarray(cols[name]) * f(kind)
    tiebacks = []
    for t in p["tiebacks"]:
        t = dict(t)
        for name, kind in _TIEBACK_KINDS.items():
            t[name] *= f(kind)
        tiebacks.append(t)
    reactions = []
    for r in p["reactions"]:
        r = dict(r)
        for name, kind in _REACTION_KINDS.items():
            if name in r:
                r[name] *= f(kind)
        reactions.append(r)
    pressure = {name: np.asarray(v) * f(_PRESSURE_KINDS[name]) for name, v in p["pressure"].items()}
    curves = []
    for c in p["py_curves"]:
        c = dict(c)
        c["y"] = np.asarray(c["y"]) * f("length")
        c["p"] = np.asarray(c["p"]) * f("line_load")
        curves.append(c)
    return Stage(
        index=p["index"], title=p["title"], status=p["status"], message=p["message"],
        iterations=p["iterations"], warnings=list(p["warnings"]),
        units=_unit_names(k, units, p["units"]), wspc=p["WSPC"] * f("length"), kunit=k,
        nstage=p["NSTAGE"], long_term=p["long_term"], stations=Stations(cols),
        last_deflection=np.asarray(p["last_deflection"]) * f("length"),
        tiebacks=tiebacks, reactions=reactions, pressure=pressure, py_curves=curves)


class Result:
    """The result of one run: its stages, the run's status and the texts of
    the report, plot file and iteration log (each byte of a text one
    character: `report_text.encode("latin-1")` gives the file's bytes).
    Parts are converted to Python objects when first read."""

    def __init__(self, raw: "_kestra.RunResult", units: Optional[str] = None):
        _check_units(units)
        self._raw = raw
        self._units = units
        self._stages: Optional[List[Stage]] = None
        self.status: str = raw.status
        self.exit_code: int = raw.exit_code

    @property
    def stages(self) -> List[Stage]:
        if self._stages is None:
            self._stages = [_stage(self._raw.problem(i), self._units)
                            for i in range(self._raw.problem_count)]
        return self._stages

    @property
    def analysed(self):
        """When the run was analysed (the date and time its report prints, a
        naive `datetime.datetime`: local time, or UTC under SOURCE_DATE_EPOCH),
        None when no problem got that far."""
        t = self._raw.analysed
        if t is None:
            return None
        import datetime
        return datetime.datetime(*t)

    @property
    def report_text(self) -> str:
        return self._raw.report_text

    @property
    def plot_text(self) -> str:
        return self._raw.plot_text

    @property
    def log_text(self) -> str:
        return self._raw.log_text

    @property
    def diagnostics(self) -> str:
        return self._raw.diagnostics

    def __repr__(self) -> str:
        return f"<kestra.Result {self.status}: {len(self.stages)} stage(s)>"

    def to_dataframe(self):
        """The station rows of every converged stage as one pandas DataFrame
        (columns: stage, title, then the station quantities)."""
        try:
            import pandas as pd
        except ImportError as e:  # pragma: no cover - depends on the machine
            raise ImportError("to_dataframe needs pandas (Debian: python3-pandas)") from e
        frames = []
        for s in self.stages:
            if not len(s.stations):
                continue
            df = pd.DataFrame(s.stations.as_dict())
            df.insert(0, "title", s.title)
            df.insert(0, "stage", s.index)
            frames.append(df)
        if not frames:
            return pd.DataFrame(columns=["stage", "title", *Stations.fields])
        return pd.concat(frames, ignore_index=True)

    def plot(self, stages: Optional[Iterable[int]] = None):
        """Deflection, moment and shear against depth (depth downward), every
        converged stage as its own line. Returns the matplotlib figure."""
        try:
            import matplotlib.pyplot as plt
        except ImportError as e:  # pragma: no cover
            raise ImportError("plot needs matplotlib (Debian: python3-matplotlib)") from e
        chosen = [s for s in self.stages if s.converged and (stages is None or s.index in stages)]
        fig, axes = plt.subplots(1, 3, sharey=True, figsize=(11, 6))
        for quantity, ax in zip(("deflection", "moment", "shear"), axes):
            for s in chosen:
                ax.plot(getattr(s.stations, quantity), s.stations.depth,
                        label=f"stage {s.index}")
            unit = chosen[0].units["length" if quantity == "deflection" else
                                   "moment" if quantity == "moment" else "force"] if chosen else ""
            ax.set_xlabel(f"{quantity} ({unit})")
            ax.axvline(0.0, color="grey", linewidth=0.5)
            ax.grid(True, linewidth=0.3)
        if chosen:
            axes[0].set_ylabel(f"depth ({chosen[0].units['depth']})")
            axes[0].invert_yaxis()
            axes[0].legend()
        fig.tight_layout()
        return fig


def _raise_for_outcome(raw: "_kestra.RunResult") -> None:
    o = raw.outcome
    if o["kind"] == "input_error":
        raise InputError(o["message"], o["file"], o["line"], o["field"])
    if o["kind"] == "run_stop":
        raise RunStopped(o["message"], o["stop_code"])
    if o["kind"] == "io_error":
        raise OutputError(o["message"])


def _input(path_or_text: Union[str, bytes, os.PathLike],
           name: Optional[str] = None) -> _kestra.Input:
    """An input given as a path to a file, or as the text itself (anything
    with a line end is text; bytes are taken as they are, a str as UTF-8).
    A file is read byte for byte, as the command reads it. A name (or path)
    ending in .toml marks a named input; any other, classic records."""
    if isinstance(path_or_text, _kestra.Input):
        return path_or_text
    if isinstance(path_or_text, bytes):
        return _kestra.Input(name or "input", path_or_text)
    if isinstance(path_or_text, os.PathLike) or ("\n" not in str(path_or_text)):
        path = os.fspath(path_or_text)
        if not os.path.isfile(path):
            raise FileNotFoundError(f'the input data file "{path}" does not exist')
        with open(path, "rb") as f:
            data = f.read()
        return _kestra.Input(name or path, data)
    return _kestra.Input(name or "input", str(path_or_text).encode("utf-8"))


def run(path_or_text: Union[str, bytes, os.PathLike], *, units: Optional[str] = None,
        name: Optional[str] = None) -> Result:
    """Analyse an input (a path, or the input text itself) and return its
    Result. A path ending in .toml is a named input, and so is a text whose
    `name` ends in .toml; anything else is classic records. Raises
    InputError, RunStopped or OutputError when the run does not reach its
    end; a stage that fails to converge is not an exception: its `status`
    says so."""
    _check_units(units)
    raw = _kestra.run(*_astuple(_input(path_or_text, name)))
    _raise_for_outcome(raw)
    return Result(raw, units)


def _astuple(i: _kestra.Input):
    return i.name, i.data


def run_many(inputs: Sequence[Union[str, bytes, os.PathLike]], threads: Optional[int] = None, *,
             units: Optional[str] = None, errors: str = "raise") -> List[Union[Result, KestraError]]:
    """Analyse many inputs in parallel threads of this process (default: one
    per core). Results keep the order of the inputs. With errors="return", an
    input that fails gives its exception object in the list instead of
    raising."""
    prepared = [_input(x) for x in inputs]
    raws = _kestra.run_many(prepared, threads or 0)
    out: List[Union[Result, KestraError]] = []
    for raw in raws:
        try:
            _raise_for_outcome(raw)
            out.append(Result(raw, units))
        except KestraError as e:
            if errors != "return":
                raise
            out.append(e)
    return out


def headline(result: Union[Result, KestraError]) -> Dict[str, Any]:
    """The figures a designer looks at first, over all stages: the run's
    status, the largest deflection (by magnitude, with its sign), the
    greatest and least moment, the largest shear by magnitude, and per
    tie-back the largest force per anchor by magnitude. Plain numbers, so
    that it travels to other processes."""
    if isinstance(result, KestraError):
        return {"status": type(result).__name__, "message": result.message}
    row: Dict[str, Any] = {"status": result.status}
    converged = [s for s in result.stages if s.converged]

    def extreme(values):
        values = [v for v in values if v is not None]
        return max(values, key=abs) if values else float("nan")

    row["max_deflection"] = extreme(
        [extreme(s.stations.deflection) for s in converged if len(s.stations)])
    moments = [s.stations.moment for s in converged if len(s.stations)]
    row["max_moment"] = max((float(m.max()) for m in moments), default=float("nan"))
    row["min_moment"] = min((float(m.min()) for m in moments), default=float("nan"))
    row["max_shear"] = extreme([extreme(s.stations.shear) for s in converged if len(s.stations)])
    forces: Dict[int, List[float]] = {}
    for s in converged:
        for t in s.tiebacks:
            forces.setdefault(t["number"], []).append(t["force_per_anchor"])
    for number, values in sorted(forces.items()):
        row[f"tieback{number}_force_per_anchor"] = extreme(values)
    return row


def study(template: Union[str, os.PathLike], parameters: Mapping[str, Sequence[Any]], *,
          threads: Optional[int] = None, units: Optional[str] = None,
          name: Optional[str] = None):
    """Analyse every combination of the parameters in a template and return
    one row per variant: the parameters, then `headline` of its result.

    The template is an input (a path or the text) in which `$name` or
    `${name}` marks where a parameter's value goes (Python's string.Template;
    write `$$` for a dollar sign); a named input (a .toml path, or `name`
    ending in .toml) is filled in before it is read. Returns a pandas
    DataFrame when pandas is installed, else a list of dicts."""
    source = _input(template, name)
    text = source.data.decode("latin-1")
    names = list(parameters)
    combos = list(itertools.product(*(parameters[n] for n in names)))
    inputs = []
    for combo in combos:
        values = dict(zip(names, combo))
        try:
            filled = string.Template(text).substitute(values).encode("latin-1")
            inputs.append(_kestra.Input(source.name, filled))
        except KeyError as e:
            raise KeyError(f"the template uses ${e.args[0]}, which is not a parameter") from None
    results = run_many(inputs, threads, units=units, errors="return")
    rows = [dict(zip(names, combo), **headline(r)) for combo, r in zip(combos, results)]
    try:
        import pandas as pd
    except ImportError:  # pragma: no cover
        return rows
    return pd.DataFrame(rows)
