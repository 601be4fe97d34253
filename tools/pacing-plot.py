#!/usr/bin/python3
"""Draws a balancing run's report: pacing-plot.py DIR reads DIR/pacing.csv and
DIR/milestones.json (written by bonepit-sim) and writes DIR/report.html with its plots."""
import csv
import html
import json
import os
import sys

import matplotlib

matplotlib.use("Agg")  # no display needed
import matplotlib.pyplot as plt  # noqa: E402


def minutes(seconds):
    return "%d:%02d" % (seconds // 60, seconds % 60)


def verdict(measured, target):
    # The sheet's targets are upper bounds; within a quarter over is close enough to tune.
    if measured is None:
        return "not reached", "miss"
    if measured <= target:
        return "meets", "ok"
    if measured <= 1.25 * target:
        return "within 25 %", "close"
    return "misses", "miss"


def plot(out_dir, name, t, series, ylabel):
    fig, ax = plt.subplots(figsize=(7, 3.2), dpi=100)
    for label, values in series:
        ax.plot(t, values, label=label, drawstyle="steps-post")
    ax.set_xlabel("game minutes")
    ax.set_ylabel(ylabel)
    ax.grid(alpha=0.3)
    if len(series) > 1:
        ax.legend(loc="upper left")
    fig.tight_layout()
    fig.savefig(os.path.join(out_dir, name))
    plt.close(fig)
    return name


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: pacing-plot.py REPORT_DIR")
    out_dir = sys.argv[1]
    with open(os.path.join(out_dir, "milestones.json")) as f:
        data = json.load(f)
    with open(os.path.join(out_dir, "pacing.csv")) as f:
        rows = list(csv.DictReader(f))
    col = {k: [float(r[k]) for r in rows] for k in (rows[0].keys() if rows else [])}
    t = [s / 60 for s in col.get("t", [])]

    plots = [
        plot(out_dir, "money.png", t, [("money", col.get("money", []))], "money"),
        plot(out_dir, "stages.png", t,
             [(i, col.get("stage_" + i, [])) for i in ("normal", "dune", "ice")], "stage"),
        plot(out_dir, "stands.png", t,
             [("stands finished", col.get("stands_finished", [])),
              ("museum level", col.get("museum_level", [])),
              ("workers", col.get("workers", []))], "count"),
        plot(out_dir, "bones.png", t,
             [("bones in bags", col.get("bones_in_bags", [])),
              ("items in flight", col.get("items_in_flight", []))], "count"),
    ]
    if col.get("rss_mb"):
        plots.append(plot(out_dir, "memory.png", t, [("resident", col["rss_mb"])], "MB"))
        plots.append(plot(out_dir, "kept.png", t,
                          [(k.replace("_", " "), col.get(k, []))
                           for k in ("colliders", "console_lines", "analytics_events")], "count"))

    table = []
    for m in data["targets"]:
        measured = data["milestones"].get(m["key"])
        word, cls = verdict(measured, m["target"])
        table.append("<tr class='%s'><td>%s</td><td>%s</td><td>%s</td><td>%s</td></tr>" % (
            cls, html.escape(m["label"]), minutes(m["target"]),
            "&mdash;" if measured is None else minutes(measured), word))
    def shown(v):
        return "%.1f" % v if isinstance(v, float) else str(v)

    facts = "".join("<tr><td>%s</td><td>%s</td></tr>" % (html.escape(k), html.escape(shown(v)))
                    for section in ("run", "soak") for k, v in data.get(section, {}).items())
    page = """<!doctype html>
<html><head><meta charset="utf-8"><title>Pacing report</title>
<style>body{font-family:sans-serif;margin:2em;max-width:60em}
table{border-collapse:collapse;margin-bottom:1.5em}td,th{border:1px solid #ccc;padding:4px 10px}
tr.ok td:last-child{background:#cfc}tr.close td:last-child{background:#ffc}
tr.miss td:last-child{background:#fcc}</style></head><body>
<h1>Pacing report</h1>
<h2>Milestones</h2>
<table><tr><th>milestone</th><th>target</th><th>measured</th><th>verdict</th></tr>%s</table>
<h2>Run</h2><table>%s</table>
<h2>Over time</h2>%s
</body></html>
""" % ("".join(table), facts, "".join("<p><img src='%s'></p>" % p for p in plots))
    with open(os.path.join(out_dir, "report.html"), "w") as f:
        f.write(page)


if __name__ == "__main__":
    main()
