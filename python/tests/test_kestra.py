"""The Python module's main paths, errors, thread safety and equality with
the command's results. Run from the repository root with the module on
PYTHONPATH (make test does it)."""

import json
import os
import re
import subprocess
import sys
import threading

import numpy as np
import pytest

import kestra

# Reports print the date and time of the analysis: fix it, as the command's
# tests do, so that two runs give the same report byte for byte.
os.environ["SOURCE_DATE_EPOCH"] = "1772874303"

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DEMO = os.path.join(ROOT, "examples", "traced_anchored_english.dat")
STAGED = os.path.join(ROOT, "examples", "staged_excavation_english.dat")
SHORT = os.path.join(ROOT, "examples", "ymax_exceeded_si.dat")


def command_json(tmp_path, example):
    """The result the kestra command writes for an example."""
    cli = os.environ.get("KESTRA_CLI", os.path.join(ROOT, "build", "kestra"))
    subprocess.run([cli, "run", example, "-o", str(tmp_path)], check=False,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    stem = os.path.splitext(os.path.basename(example))[0]
    with open(tmp_path / (stem + ".json")) as f:
        return json.load(f)


def test_demo_numbers_equal_the_command_and_the_report(tmp_path):
    r = kestra.run(DEMO)
    assert r.status == "converged" and r.exit_code == 0
    stage = r.stages[0]
    whole = command_json(tmp_path, DEMO)
    want = whole["problems"][0]
    # The date the report prints, as the command's result keeps it.
    assert r.analysed.isoformat() == whole["analysed"] == "2026-03-07T09:05:03"
    for name in kestra.Stations.fields:
        np.testing.assert_array_equal(getattr(stage.stations, name), want["stations"][name])
    assert [t["force_per_anchor"] for t in stage.tiebacks] == \
        [t["force_per_anchor"] for t in want["tiebacks"]]
    # The report prints the largest moment in its RESULTS table (E12.3).
    biggest = stage.stations.moment.max()
    assert f"{biggest:12.3E}" in r.report_text
    assert stage.units["moment"] == "lb-in"
    assert "END OF ANALYSIS" in r.report_text and r.plot_text and r.log_text


def test_stages_warnings_and_a_failed_stage_are_data_not_exceptions():
    staged = kestra.run(STAGED)
    assert [s.index for s in staged.stages] == [1, 2, 3, 4]
    assert staged.stages[-1].long_term
    short = kestra.run(SHORT)
    assert short.status == "deflection_limit" and short.exit_code == 4
    stage = short.stages[0]
    assert not stage.converged and "maximum allowable deflection" in stage.message
    assert len(stage.stations) == 0 and len(stage.last_deflection) > 0


@pytest.mark.parametrize("text, line, field", [
    ("title\n1 0 x 0 0 0 0 0 1 0 0 0\n", 2, "NWS"),
    ("title\n1 0 1 1 0 0 0 0 1 0 0 0\n", 2, ""),  # the file ends in the second control record
])
def test_input_errors_are_exceptions_that_say_where(text, line, field):
    with pytest.raises(kestra.InputError) as e:
        kestra.run(text)
    assert e.value.line >= line
    assert field in e.value.field
    assert "INPUT ERROR" in e.value.message


def test_a_named_input_gives_the_numbers_of_its_classic_records(tmp_path):
    named = DEMO.replace(".dat", ".toml")
    classic = kestra.run(DEMO).stages[0].stations
    for r in [kestra.run(named), kestra.run(open(named).read(), name="wall.toml"),
              kestra.run_many([named, DEMO])[0]]:
        np.testing.assert_array_equal(r.stages[0].stations.moment, classic.moment)
        np.testing.assert_array_equal(r.stages[0].stations.deflection, classic.deflection)
    # A template of a named input is filled in before it is read.
    with open(named) as f:
        template = f.read().replace("prestress_lb = 20000.0", "prestress_lb = $prestress")
    rows = kestra.study(template, {"prestress": [20000.0]}, name="wall.toml")
    assert rows["max_moment"].iloc[0] == classic.moment.max()
    bad = tmp_path / "bad.toml"
    bad.write_text(open(named).read().replace("prestress_lb", "prestres_lb"))
    with pytest.raises(kestra.InputError, match="prestres_lb: unknown key") as e:
        kestra.run(str(bad))
    assert e.value.field == "stage 1 > tiebacks[0] > prestres_lb"


def test_an_interpreter_without_numpy_is_told_which_to_use():
    # Another python3 first on PATH has no NumPy of Debian's: say which to use.
    code = "import sys; sys.modules['numpy'] = None; import kestra"
    r = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True)
    assert r.returncode != 0
    assert "kestra needs NumPy" in r.stderr and sys.executable in r.stderr
    assert "/usr/bin/python3" in r.stderr


def test_the_walkthrough_of_the_python_page_runs_as_written(tmp_path, monkeypatch):
    with open(os.path.join(ROOT, "docs", "python.md")) as f:
        blocks = re.findall(r"<!-- test: walkthrough -->\n```python\n(.*?)```", f.read(), re.S)
    assert len(blocks) == 4  # the page's examples, in order
    (tmp_path / "examples").symlink_to(os.path.join(ROOT, "examples"))
    monkeypatch.chdir(tmp_path)
    page = {}
    for block in blocks:
        exec(compile(block, "docs/python.md", "exec"), page)
    assert (tmp_path / "stages.png").stat().st_size > 0
    assert list(page["table"]["status"]) == ["converged"] * 4
    # The bisection brackets the least prestress that meets its limit.
    f, high = page["deflection_toward_excavation"], page["high"]
    assert 0.0 < high < 60000.0
    assert f(high) <= 0.2 < f(high - 100.0)


def test_a_missing_file_is_named():
    with pytest.raises(FileNotFoundError, match="nowhere.dat"):
        kestra.run("nowhere.dat")


def test_units_convert_between_systems():
    english = kestra.run(DEMO).stages[0]
    si = kestra.run(DEMO, units="si").stages[0]
    assert si.units["moment"] == "kN-m" and si.units["depth"] == "m"
    np.testing.assert_allclose(si.stations.moment,
                               english.stations.moment * 4.4482216152605e-3 * 0.0254)
    np.testing.assert_allclose(si.stations.depth, english.stations.depth * 0.3048)
    with pytest.raises(ValueError):
        kestra.run(DEMO, units="furlongs")


def test_table_and_plot():
    r = kestra.run(STAGED)
    df = r.to_dataframe()
    assert list(df.columns[:2]) == ["stage", "title"]
    assert len(df) == sum(len(s.stations) for s in r.stages)
    fig = r.plot()
    assert len(fig.axes) == 3
    assert len(fig.axes[1].lines) >= 4  # one line per stage, and the zero line


def variants(n):
    with open(DEMO) as f:
        text = f.read()
    # The prestress of the tie-back (the last value of its record).
    return [re.sub(r"15\.0 8\.0 20000\.0", f"15.0 8.0 {10000.0 + 500.0 * k}", text)
            for k in range(n)]


def test_run_many_equals_one_by_one_and_threads_share_nothing():
    inputs = variants(12)
    together = kestra.run_many(inputs, threads=4)
    alone = [kestra.run(t) for t in inputs]
    for a, b in zip(together, alone):
        np.testing.assert_array_equal(a.stages[0].stations.deflection,
                                      b.stages[0].stations.deflection)
        assert a.report_text == b.report_text
    # Python threads calling run at the same time get the same answers.
    got = [None] * len(inputs)

    def work(i):
        got[i] = kestra.run(inputs[i]).stages[0].stations.moment

    threads = [threading.Thread(target=work, args=(i,)) for i in range(len(inputs))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for g, b in zip(got, alone):
        np.testing.assert_array_equal(g, b.stages[0].stations.moment)
    # A higher prestress pulls the anchor head back: less deflection there.
    heads = [r.stages[0].stations.deflection[0] for r in together]
    assert all(x > y for x, y in zip(heads, heads[1:]))


def test_study_gives_one_row_per_variant():
    with open(DEMO) as f:
        template = f.read().replace("15.0 8.0 20000.0", "15.0 8.0 $prestress")
    template = template.replace("0.066 0.0 32.0", "0.066 0.0 $phi")
    df = kestra.study(template, {"prestress": [15000.0, 25000.0], "phi": [30.0, 34.0]})
    assert len(df) == 4
    assert set(df["status"]) == {"converged"}
    assert {"max_deflection", "max_moment", "min_moment", "tieback1_force_per_anchor"} <= set(df)
    # A stronger backfill sand loads the wall less.
    weak = df[(df.prestress == 15000.0) & (df.phi == 30.0)].max_moment.iloc[0]
    strong = df[(df.prestress == 15000.0) & (df.phi == 34.0)].max_moment.iloc[0]
    assert strong < weak
    with pytest.raises(KeyError, match="prestress"):
        kestra.study(template, {"phi": [30.0]})


def test_dask_local_cluster_gives_the_numbers_of_run_many():
    distributed = pytest.importorskip("distributed")
    inputs = variants(8)
    expected = [kestra.headline(r) for r in kestra.run_many(inputs)]
    with distributed.LocalCluster(n_workers=4, threads_per_worker=1, processes=True,
                                  dashboard_address=None) as cluster, \
            distributed.Client(cluster) as client:
        futures = client.map(lambda text: kestra.headline(kestra.run(text)), inputs)
        got = client.gather(futures)
    assert got == expected
