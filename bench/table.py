#!/usr/bin/env python3
"""Prints one table of the benchmark figures from Google Benchmark JSON files.

Each target row names a figure, its value, the peer measured in the same run
where there is one, their ratio, the target and whether it is met; every
other benchmark follows as a plain row. Exits 1 when a target is missed.
Usage: table.py RESULT.json...
"""
import json
import sys

UNIT = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}


def load(paths):
    rows = {}
    for path in paths:
        with open(path, encoding="utf-8") as f:
            text = f.read()
        # A benchmark program that a filter left without a benchmark writes nothing.
        if text.strip():
            for b in json.loads(text).get("benchmarks", []):
                if b.get("run_type", "iteration") != "iteration" or b.get("error_occurred"):
                    continue
                b["us"] = b["real_time"] * UNIT[b.get("time_unit", "ns")]
                rows[b["name"]] = b
    return rows


def find(rows, prefix):
    for name, b in rows.items():
        if name == prefix or name.startswith(prefix + "/"):
            return b
    return None


def show_time(us):
    if us >= 1e6:
        return f"{us / 1e6:.2f} s"
    if us >= 1e3:
        return f"{us / 1e3:.2f} ms"
    return f"{us:.1f} µs"


def main(paths):
    rows = load(paths)
    used = set()
    table = []
    missed = 0

    def row(of, figure, value, shown, peer=None, peer_shown="", target=None, limit=None,
            by_ratio=False):
        """A row of the table, made of the benchmarks in of (which then are
        not listed again below it)."""
        nonlocal missed
        used.update(b["name"] for b in of if b is not None)
        ratio = value / peer if peer else None
        met = ""
        if limit is not None:
            measure = ratio if by_ratio else value
            ok = measure is not None and measure <= limit
            met = "yes" if ok else "NO"
            missed += 0 if ok else 1
        table.append((figure, shown, peer_shown, f"{ratio:.3f}" if ratio else "",
                      target or "", met))

    def bench(prefix):
        return find(rows, prefix)

    sky, libnova, horizon = bench("BM_SkyPass"), bench("BM_LibnovaHorizontal"), bench("BM_HorizonPass")
    bare = bench("BM_SkyPassWithoutMemo")
    if sky and libnova:
        row((sky, libnova), f"Sky pass, {int(sky.get('stars', 0))} records, memo and horizon cull", sky["us"],
            show_time(sky["us"]), libnova["us"], "libnova " + show_time(libnova["us"]),
            "≤ 0.5 × libnova", 0.5, True)
    if bare and libnova:
        row((bare, libnova), "Sky pass without the memo", bare["us"], show_time(bare["us"]), libnova["us"],
            "libnova " + show_time(libnova["us"]), "report")
    if horizon:
        row((horizon,), "Horizon pass", horizon["us"], show_time(horizon["us"]))
    cycle, fused = bench("BM_EngineCycle"), bench("BM_SkyThenHorizonPass")
    if cycle and fused:
        row((cycle, fused), "Engine cycle, steps 0 to 15, a new minute each", cycle["us"], show_time(cycle["us"]),
            fused["us"], "Sky then Horizon pass " + show_time(fused["us"]), "≤ 1.5 ×", 1.5, True)
    deep = bench("BM_EngineCycle/8")
    if deep:
        row((deep,), "Engine cycle, a new minute each, every star to magnitude 8", deep["us"],
            show_time(deep["us"]), target="≤ 5 ms", limit=5000.0)
    same = bench("BM_EngineCycleWithinAMinute")
    if same:
        row((same,), "Engine cycle, the same minute (nothing to compute)", same["us"],
            show_time(same["us"]), target="report")
    ours, erfa = bench("BM_NineBodiesStellaro"), bench("BM_NineBodiesErfaOnceAMoment")
    if ours and erfa:
        row((ours, erfa), "Nine-body ephemeris, steps 1 to 11", ours["us"], show_time(ours["us"]), erfa["us"],
            "ERFA, Earth and matrix once " + show_time(erfa["us"]), "report")
    names = ["Equatorial", "Polar - North", "Polar - South", "Sky", "Horizon"]
    for kind, limit in (("Draw", 2000.0), ("ColdDraw", 2000.0), ("DrawAfterAMinute", 2000.0),
                        ("Pan", 500.0)):
        for wide, size in ((0, "240 × 268"), (1, "320 × 188")):
            for view, name in enumerate(names):
                b = bench(f"BM_{kind}/view:{view}/wide:{wide}")
                if b:
                    row((b,), f"{kind} {name} at {size}", b["us"], show_time(b["us"]),
                        target=f"≤ {show_time(limit)}", limit=limit)
    for kind, sizes in (("DrawLarge", ((0, "1920 × 1080", 8000.0), (1, "3840 × 2160 at density 2", 25000.0))),
                        ("PanLarge", ((0, "1920 × 1080", 4000.0),))):
        for size, shown, limit in sizes:
            for view, name in enumerate(names):
                b = bench(f"BM_{kind}/view:{view}/size:{size}")
                if b:
                    row((b,), f"{kind.replace('Large', '')} {name} at {shown}", b["us"],
                        show_time(b["us"]), target=f"≤ {show_time(limit)}", limit=limit)
    for large, shown, limit in ((0, "240 × 268", 2000.0), (1, "1920 × 1080", 8000.0)):
        for view, name in enumerate(names):
            b = bench(f"BM_DrawToMagnitude8/view:{view}/large:{large}")
            if b:
                row((b,), f"Draw {name} at {shown}, every star to magnitude 8 "
                    f"({int(b.get('stars_drawn', 0))} drawn)", b["us"], show_time(b["us"]),
                    target=f"≤ {show_time(limit)}", limit=limit)
    trip = bench("BM_DisplayRoundTrip")
    for kind, what in (("Zoom", "zoom in or out"), ("Drag", "drag move of 3 px")):
        for view, name in enumerate(names):
            b = bench(f"BM_Display{kind}Repaint/view:{view}")
            if b:
                row((b, trip), f"{name}: {what}, to the X server (Xvfb)", b["us"], show_time(b["us"]),
                    trip["us"] if trip else None,
                    "round trip alone " + show_time(trip["us"]) if trip else "",
                    "≤ 16.7 ms (a frame)", 16700.0)
    tables = bench("BM_ConstructAllFourTables")
    if tables:
        row((tables,), "Four catalogue tables", tables["us"], show_time(tables["us"]), target="≤ 5 ms",
            limit=5000.0)
    start = bench("BM_ProcessStartToFirstSky")
    if start:
        row((start,), "Process start to first sky, offscreen (mean of 10)", start["us"],
            show_time(start["us"]), target="≤ 100 ms", limit=100000.0)
    short = bench("BM_IdleSkyViewOverMinutes/10")
    if short:
        ms = short.get("process_cpu_ms_per_min", 0.0)
        row((short,), "Idle CPU, Sky view, real time, 10 s (no minute change)", ms,
            f"{ms:.0f} ms/min, UI thread {short.get('ui_cpu_ms_per_min', 0.0):.0f}",
            target="report")
    idle = bench("BM_IdleSkyViewOverMinutes/200")
    if idle:
        ms = idle.get("process_cpu_ms_per_min", 0.0)
        row((idle,), f"Idle CPU, Sky view, real time, {int(idle.get('minute_changes', 0))} minute changes "
            "(/proc)", ms, f"{ms:.0f} ms/min", target="≤ 20 ms/min", limit=20.0)
    shown = bench("BM_IdleSkyViewOnDisplay/200")
    if shown:
        ms = shown.get("process_cpu_ms_per_min", 0.0)
        row((shown,), f"Idle CPU, Sky view, real time, on an X server (Xvfb), "
            f"{int(shown.get('minute_changes', 0))} minute changes; the server's own "
            f"{shown.get('server_cpu_ms_per_min', 0.0):.0f} ms/min", ms, f"{ms:.0f} ms/min",
            target="≤ 20 ms/min", limit=20.0)
    small = bench("BM_ResidentMemoryAtSize/0")
    large = bench("BM_ResidentMemoryAtSize/1")
    if small and large:
        grown = large.get("rss_MiB", 0.0) - small.get("rss_MiB", 0.0)
        store = large.get("backing_store_MiB", 0.0)
        row((small, large), "Resident memory, chart 3840 × 2160 over the opening size, "
            f"less the window's backing store ({store:.1f} MiB)", grown - store,
            f"{grown - store:.1f} MiB", target="≤ 48 MiB", limit=48.0)
    rss = bench("BM_ResidentMemoryAfterStart")
    if rss:
        mib = rss.get("rss_MiB", 0.0)
        row((rss,), "Resident memory after start-up, the faint stars read", mib, f"{mib:.1f} MiB",
            target="≤ 80 MiB", limit=80.0)

    head = ("figure", "value", "peer", "ratio", "target", "met")
    widths = [max(len(str(r[i])) for r in table + [head]) for i in range(len(head))]
    line = lambda r: "| " + " | ".join(str(c).ljust(w) for c, w in zip(r, widths)) + " |"
    print(line(head))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for r in table:
        print(line(r))

    print()
    print(f"{'other benchmark':<60} {'time':>12}  counters")
    for name, b in rows.items():
        if name in used:
            continue
        skip = {"name", "family_index", "per_family_instance_index", "run_name", "run_type",
                "repetitions", "repetition_index", "threads", "iterations", "real_time",
                "cpu_time", "time_unit", "us", "aggregate_name", "aggregate_unit", "label"}
        counters = " ".join(f"{k}={v:.4g}" for k, v in b.items()
                            if k not in skip and isinstance(v, (int, float)))
        print(f"{name:<60} {show_time(b['us']):>12}  {counters}")
    if missed:
        print(f"\n{missed} target(s) missed")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
