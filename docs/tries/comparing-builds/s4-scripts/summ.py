#!/usr/bin/env python3
# Per kind of try: figures called faster or slower (of all, and of the unchanged ones), each way's
# verdicts, Scan Lines' decision times, the tries' lengths.
import json, lzma, sys, glob, statistics as st
from collections import Counter
def load(p):
    op = lzma.open if p.endswith('.xz') else open
    with op(p, 'rt') as f: return json.load(f)
def figs(a):
    out = []
    for w in a['ways']:
        out.append((w['name'], w['verdict'], w['change_percent'], w.get('decided_after_s'), w.get('processes')))
        if w.get('vs_floor'):
            out.append((w['name'] + ' vs floor', w['vs_floor']['verdict'], w['vs_floor']['change_percent'], None, None))
    if a.get('ratio'):
        out.append(('Speed Ratio', a['ratio']['verdict'], a['ratio']['change_percent'], None, None))
    return out
moved = {'scan104': {'Scan Lines', 'Scan Lines vs floor', 'Speed Ratio'}, 'passes102': {'Canvas.Lines', 'Scan Lines', 'raw floor', 'painter floor', 'Speed Ratio', 'Scan Lines vs floor', 'Canvas.Lines vs floor'}}
for folder in sys.argv[1:]:
    kind = folder.rstrip('/').split('/')[-1]
    files = sorted(glob.glob(folder + '/*.json*'))
    if not files: continue
    called = total = 0; byway = {}; secs = []; scan_t = []; calledlist = []
    for p in files:
        a = load(p)['against']; secs.append(a['seconds'])
        for name, v, c, d, n in figs(a):
            byway.setdefault(name, Counter())[v] += 1
            if name == 'Scan Lines' and d: scan_t.append(d)
            if name in moved.get(kind, set()): continue
            total += 1
            if v in ('faster', 'slower'): called += 1; calledlist.append(f"{name} {v} {c:+.2f} %")
    print(f"## {kind}: {len(files)} tries, {min(secs):.0f} to {max(secs):.0f} s; unchanged figures called: {called} of {total}" + (f" ({'; '.join(calledlist)})" if calledlist else ''))
    if scan_t: print(f"   Scan Lines decided {min(scan_t):.1f} to {max(scan_t):.1f} s (median {st.median(scan_t):.1f}), within 20 s: {sum(t <= 20 for t in scan_t)} of {len(scan_t)}")
    for name, c in byway.items(): print(f"   {name}: {dict(c)}")
