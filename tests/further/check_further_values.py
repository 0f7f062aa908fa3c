#!/usr/bin/env python3
"""Checks the further values every chain shows against a computation of their own.

Runs the dump program (argument 1) on a scratch folder (argument 2), computes each value
again from the same scores with scipy, and compares it with the text shown, to the
digits shown. Then runs PSPP's T-TEST on the scores of one paired test (the single group)
and one independent test (the control-group chain's post-test, equal groups, so that its
t is PSPP's equal-variances t) and compares p and the interval with what PSPP prints.
"""
import csv
import io
import json
import math
import os
import subprocess
import sys

import numpy as np
from scipy import special, stats

faults = []


def near(chain, name, shown, value, decimals):
    """The shown text is `value` rounded to `decimals` decimals."""
    try:
        ok = abs(float(shown) - value) <= 0.5 * 10 ** -decimals + 1e-9
    except ValueError:
        ok = False
    if not ok:
        faults.append(f"{chain} {name}: shows {shown!r}, computed {value:.6f}")


def p_near(chain, name, shown, p):
    if shown == "< .001":
        if not p < 0.001:
            faults.append(f"{chain} {name}: shows '< .001', computed {p:.6f}")
        return
    if p < 0.001:
        faults.append(f"{chain} {name}: shows {shown!r}, computed {p:.6g} (below .001)")
        return
    near(chain, name, "0" + shown if shown.startswith(".") else shown, p, 3)


def paired(c):
    code, s = c["code"], c["shown"]
    x1, x2 = np.array(c["data"]["first"], float), np.array(c["data"]["second"], float)
    d = x2 - x1
    n = len(d)
    t, p2 = stats.ttest_rel(x2, x1)
    p1 = stats.ttest_rel(x2, x1, alternative="greater").pvalue
    se = d.std(ddof=1) / math.sqrt(n)
    q = stats.t.ppf(0.975, n - 1)
    near(code, "Mot", s["Mot"], t, 2)
    near(code, "Modf", s["Modf"], n - 1, 0)
    p_near(code, "Mop", s["Mop"], p1)
    p_near(code, "Mop2", s["Mop2"], p2)
    near(code, "Modiff", s["Modiff"], d.mean(), 2)
    near(code, "Molow", s["Molow"], d.mean() - q * se, 2)
    near(code, "Mohigh", s["Mohigh"], d.mean() + q * se, 2)
    near(code, "Mod", s["Mod"], d.mean() / d.std(ddof=1), 2)
    near(code, "Mocrit", s["Mocrit"], q, 3)


def independent(c):
    code, s = c["code"], c["shown"]
    for test in c["data"]["tests"]:
        tag = test["tag"]
        a, b = np.array(test["first"], float), np.array(test["second"], float)
        n1, n2 = len(a), len(b)
        df = n1 + n2 - 2
        diff = a.mean() - b.mean()
        # The chain's t: the variances not pooled, df the pooled count.
        se = math.sqrt(a.var(ddof=1) / n1 + b.var(ddof=1) / n2)
        t = diff / se
        p = 2 * stats.t.sf(abs(t), df)
        if n1 == n2:  # then it is the pooled t of every package
            pooled = stats.ttest_ind(a, b, equal_var=True)
            if abs(pooled.statistic - t) > 1e-9:
                faults.append(f"{code}{tag}: t {t} is not the pooled t {pooled.statistic}")
        q = stats.t.ppf(0.975, df)
        sp = math.sqrt(((n1 - 1) * a.var(ddof=1) + (n2 - 1) * b.var(ddof=1)) / df)
        d = diff / sp
        j = math.exp(special.gammaln(df / 2) - special.gammaln((df - 1) / 2)) / math.sqrt(df / 2)
        near(code, "Mot" + tag, s["Mot" + tag], t, 2)
        near(code, "Modf" + tag, s["Modf" + tag], df, 0)
        p_near(code, "Mop" + tag, s["Mop" + tag], p)
        near(code, "Modiff" + tag, s["Modiff" + tag], diff, 2)
        near(code, "Molow" + tag, s["Molow" + tag], diff - q * se, 2)
        near(code, "Mohigh" + tag, s["Mohigh" + tag], diff + q * se, 2)
        near(code, "Mosp" + tag, s["Mosp" + tag], sp, 2)
        near(code, "Mod" + tag, s["Mod" + tag], d, 2)
        near(code, "Mog" + tag, s["Mog" + tag], j * d, 2)
        near(code, "MoJ" + tag, s["MoJ" + tag], j, 4)


def correlation(c):
    code, s = c["code"], c["shown"]
    x, y = np.array(c["data"]["x"], float), np.array(c["data"]["y"], float)
    r, p = stats.pearsonr(x, y)
    near(code, "Mor", s["Mor"], r, 2)
    near(code, "Modf", s["Modf"], len(x) - 2, 0)
    p_near(code, "Mop", s["Mop"], p)
    near(code, "Mor2", s["Mor2"], r * r, 2)


def feldt(code, s, coefficient, n, k):
    df1, df2 = n - 1, (n - 1) * (k - 1)
    near(code, "Mocoef", s["Mocoef"], coefficient, 2)
    near(code, "Molow", s["Molow"], 1 - (1 - coefficient) * stats.f.ppf(0.975, df1, df2), 2)
    near(code, "Mohigh", s["Mohigh"], 1 - (1 - coefficient) * stats.f.ppf(0.025, df1, df2), 2)


def kr21(c):
    x = np.array(c["data"]["scores"], float)
    k = c["data"]["k"]
    m, v = x.mean(), x.var(ddof=1)
    feldt(c["code"], c["shown"], (k * v - m * (k - m)) / (v * (k - 1)), len(x), k)


def items(c):
    answers = np.array(c["data"]["items"], float)  # items × persons
    k, n = answers.shape
    totals = answers.sum(axis=0)
    if c["kind"] == "kr20":
        p = answers.mean(axis=1)
        coefficient = k / (k - 1) * (1 - (p * (1 - p)).sum() / totals.var(ddof=0))
    else:
        coefficient = k / (k - 1) * (1 - answers.var(axis=1, ddof=1).sum() / totals.var(ddof=1))
    feldt(c["code"], c["shown"], coefficient, n, k)


def pspp_tables(syntax, folder):
    """PSPP's output tables as CSV rows."""
    path = os.path.join(folder, "check.sps")
    out = os.path.join(folder, "check.csv")
    with open(path, "w") as f:
        f.write(syntax)
    subprocess.run(["pspp", path, "-o", out], check=True, capture_output=True)
    with open(out) as f:
        return list(csv.reader(io.StringIO(f.read())))


def data_lines(columns):
    return "\n".join(" ".join(str(v) for v in row) for row in zip(*columns))


def pspp_checks(chains, folder):
    single = next(c for c in chains if c["code"] == 301)
    rows = pspp_tables(
        "DATA LIST LIST /pre post.\nBEGIN DATA.\n" + data_lines([single["data"]["first"], single["data"]["second"]]) +
        "\nEND DATA.\nT-TEST PAIRS = post WITH pre (PAIRED).\n", folder)
    pair = next(r for r in rows if r and r[0] == "Pair 1" and r[1] == "post - pre")
    lower, upper, sig = pair[5], pair[6], pair[9]
    s = single["shown"]
    compare_pspp(301, s["Mop2"], sig, s["Molow"], lower, s["Mohigh"], upper)

    groups = next(c for c in chains if c["code"] == 302)
    post = next(t for t in groups["data"]["tests"] if t["tag"] == "Post")
    g = [1] * len(post["first"]) + [2] * len(post["second"])
    rows = pspp_tables(
        "DATA LIST LIST /g score.\nBEGIN DATA.\n" + data_lines([g, post["first"] + post["second"]]) +
        "\nEND DATA.\nT-TEST GROUPS = g(1 2) /VARIABLES = score.\n", folder)
    equal = next(r for r in rows if len(r) > 1 and r[1] == "Equal variances assumed")
    s = groups["shown"]
    compare_pspp(302, s["MopPost"], equal[6], s["MolowPost"], equal[9], s["MohighPost"], equal[10])


def compare_pspp(code, p, pspp_p, low, pspp_low, high, pspp_high):
    def value(text):
        return float(text.replace("< ", "").replace("−", "-"))

    if p == "< .001":
        if not value(pspp_p) < 0.001:
            faults.append(f"{code} p: shows < .001, PSPP {pspp_p}")
    elif abs(value(p) - value(pspp_p)) > 1e-9:
        faults.append(f"{code} p: shows {p}, PSPP {pspp_p}")
    for name, shown, theirs in (("low", low, pspp_low), ("high", high, pspp_high)):
        if abs(value(shown) - value(theirs)) > 1e-9:
            faults.append(f"{code} interval {name}: shows {shown}, PSPP {theirs}")


def main():
    dump, folder = sys.argv[1], sys.argv[2]
    os.makedirs(folder, exist_ok=True)
    chains = json.loads(subprocess.run([dump, folder], check=True, capture_output=True, text=True).stdout)
    check = {"paired": paired, "independent": independent, "correlation": correlation, "kr21": kr21,
             "kr20": items, "alpha": items}
    codes = sorted(c["code"] for c in chains)
    if codes != [202, 203, 204, 205, 206, 207, 208, 301, 302, 403, 404]:
        faults.append(f"chains dumped: {codes}")
    for c in chains:
        check[c["kind"]](c)
    pspp_checks(chains, folder)
    for f in faults:
        print(f)
    print(f"{len(chains)} chains checked, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
