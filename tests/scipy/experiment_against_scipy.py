#!/usr/bin/python3
"""vorn experiment checked against an independent implementation: SciPy's one-sample t-test
of the log2 folds and its t quantiles, Holm's adjustment written out here.

Usage: experiment_against_scipy.py VORN_BINARY. Makes results files with `vorn import` from
counts chosen at random (seeded), runs `vorn experiment --format json` and `--format csv`,
with and without a normalisation table, and compares every statistic to 1e-9 relative.
Exit status 0 when all agree, 1 when one does not, 77 (skipped) without SciPy.
"""
import csv
import io
import json
import math
import os
import random
import subprocess
import sys
import tempfile

try:
    import numpy as np
    from scipy import stats
except ImportError:
    print("SciPy is not installed for this python3: skipped")
    sys.exit(77)

TOLERANCE = 1e-9
FACTOR = 500 / 400
BLANK = 40.0
GROUPS = ["ctrl", "dex", "tnf", "pma", "fsk", "ro", "only1"]


def make_experiments(rng):
    """Counts per file and group (two decimals, exact in a results file)."""
    experiments = []
    for index in range(4):
        samples = []
        for group in GROUPS:
            if group == "pma" and index == 2:
                continue  # missing from one experiment
            if group == "only1" and index != 1:
                continue  # in one experiment only
            level = {"ctrl": 300, "dex": 1500, "tnf": 700, "pma": 320, "fsk": 900, "ro": 250,
                     "only1": 600}[group]
            replicates = rng.choice([2, 3])
            for _ in range(replicates):
                counts = round(level * rng.uniform(0.6, 1.5), 2)
                if group == "ro" and index == 3:
                    counts = round(rng.uniform(20, 40), 2)  # net 0 or less: no logarithm
                samples.append((group, counts))
        experiments.append(samples)
    return experiments


def expected(experiments, normalisers):
    groups = {}
    order = []
    for f, samples in enumerate(experiments):
        nets = {}
        for i, (group, counts) in enumerate(samples):
            net = counts * FACTOR - BLANK * FACTOR
            if normalisers is not None:
                net /= normalisers[f][i]
            nets.setdefault(group, []).append(net)
        basal = np.mean(nets["ctrl"])
        for group, values in nets.items():
            if group not in groups:
                groups[group] = []
                order.append(group)
            groups[group].append(np.mean(values) / basal)
    result = []
    for group in order:
        folds = np.array(groups[group])
        k = len(folds)
        row = {"name": group, "k": k, "mean_fold": folds.mean(),
               "sd_fold": folds.std(ddof=1) if k >= 2 else None,
               "sem_fold": folds.std(ddof=1) / math.sqrt(k) if k >= 2 else None,
               "basal": group == "ctrl"}
        logs = np.log2(folds[folds > 0])
        m = len(logs)
        row["geo_mean_fold"] = 2 ** logs.mean() if m >= 1 else None
        if m >= 2:
            half = stats.t.ppf(0.975, m - 1) * logs.std(ddof=1) / math.sqrt(m)
            row["ci95_low"] = 2 ** (logs.mean() - half)
            row["ci95_high"] = 2 ** (logs.mean() + half)
        else:
            row["ci95_low"] = row["ci95_high"] = None
        row["p"] = stats.ttest_1samp(logs, 0).pvalue if m >= 2 and group != "ctrl" else None
        result.append(row)
    # Holm by hand: ascending p times (m - rank), never falling, at most 1.
    tested = sorted((row["p"], i) for i, row in enumerate(result) if row["p"] is not None)
    running = 0.0
    for rank, (p, i) in enumerate(tested):
        running = max(running, min(1.0, (len(tested) - rank) * p))
        result[i]["p_holm"] = running
    for row in result:
        row.setdefault("p_holm", None)
    return result


def close(a, b):
    if a is None or b is None:
        return a is None and b is None
    return abs(a - b) <= TOLERANCE * max(abs(a), abs(b), 1e-300)


def compare(label, got, want, failures):
    if len(got) != len(want):
        failures.append(f"{label}: {len(got)} groups, expected {len(want)}")
        return
    for g, w in zip(got, want):
        for key, value in w.items():
            if key in ("name", "k", "basal"):
                ok = g[key] == value
            else:
                ok = close(g[key], value)
            if not ok:
                failures.append(f"{label} {w['name']} {key}: vorn {g[key]!r}, SciPy {value!r}")


def csv_rows(text):
    rows = []
    for row in csv.DictReader(io.StringIO(text)):
        parsed = {"name": row["name"], "k": int(row["k"]), "basal": row["basal"] == "1"}
        for key in ("mean_fold", "sd_fold", "sem_fold", "geo_mean_fold", "ci95_low", "ci95_high",
                    "p", "p_holm"):
            parsed[key] = float(row[key]) if row[key] != "" else None
        rows.append(parsed)
    return rows


def run(vorn, arguments, cwd):
    done = subprocess.run([vorn] + arguments, cwd=cwd, capture_output=True, text=True)
    if done.returncode != 0:
        raise SystemExit(f"vorn {' '.join(arguments)} ended with {done.returncode}: {done.stderr}")
    return done.stdout


def main():
    vorn = os.path.abspath(sys.argv[1])
    rng = random.Random(21)
    failures = []
    with tempfile.TemporaryDirectory() as directory:
        for trial in range(5):
            experiments = make_experiments(rng)
            files = []
            for f, samples in enumerate(experiments):
                export = os.path.join(directory, f"exp{f + 1}.csv")
                with open(export, "w") as out:
                    out.write("name,cpm\n")
                    for group, counts in samples:
                        out.write(f"{group},{counts:.2f}\n")
                name = f"exp{f + 1}.vrf"
                run(vorn, ["import", "--force", "--blank", "40", "--basal", "ctrl",
                           "--name-column", "name", "--cpm-column", "cpm", "-o", name, export],
                    directory)
                files.append(name)
            normalisers = [[round(rng.uniform(0.2, 3.0), 3) for _ in samples]
                           for samples in experiments]
            with open(os.path.join(directory, "bgal.csv"), "w") as out:
                out.write("file;entry;value\n")
                for f, values in enumerate(normalisers):
                    for i, value in enumerate(values):
                        out.write(f"{files[f]};{i + 1};{str(value).replace('.', ',')}\n")
            for table in (None, "bgal.csv"):
                options = ["--normalise", table] if table else []
                want = expected(experiments, normalisers if table else None)
                label = f"trial {trial}{' normalised' if table else ''}"
                got = json.loads(run(vorn, ["experiment", "--format", "json"] + options + files,
                                     directory))
                compare(label + " json", got, want, failures)
                got_csv = csv_rows(run(vorn, ["experiment", "--format", "csv"] + options + files,
                                       directory))
                compare(label + " csv", got_csv, want, failures)
    for failure in failures:
        print(failure)
    print(f"{'FAILED' if failures else 'agreed'}: vorn experiment against SciPy")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
