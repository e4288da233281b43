#!/usr/bin/env python3
"""The docs' table: for each kind, each way's verdicts over layouts, its changes' range, and its pairs called alone."""
import json, lzma, sys, glob, collections, os, re
def load(p):
    return json.load(lzma.open(p) if p.endswith('.xz') else open(p))
kinds = collections.defaultdict(list)
for d in sys.argv[1:]:
    for p in sorted(glob.glob(os.path.join(d, '*.json*'))):
        m = re.match(r'(?:layouts-)?(same|p104|p102)-(\d+)\.json', os.path.basename(p))
        if m: kinds[m.group(1)].append(p)
title = {'same': 'the same source (7c7395a)', 'p104': 'Scan Lines 104 passes for 101 (c9d209c)', 'p102': '102 passes, every way (a7824cd)'}
order = ['Canvas.Lines', 'Scan Lines', 'raw floor', 'painter floor', 'Speed Ratio']
print('| this tree | tries | ' + ' | '.join(order) + ' |')
print('|---|---|' + '---|' * len(order))
for kind in ['same', 'p104', 'p102']:
    files = kinds[kind]
    v = collections.defaultdict(collections.Counter); ch = collections.defaultdict(list); alone = collections.Counter(); hw = collections.defaultdict(list)
    for p in files:
        l = load(p)['layouts']
        ways = list(l['ways'])
        r = l.get('ratio')
        for w in ways:
            v[w['name']][w['verdict']] += 1; ch[w['name']].append(w['change_percent'])
            hw[w['name']].append((w['high95'] - w['low95']) / 2)
            alone[w['name']] += w['faster_alone'] + w['slower_alone']
        if r:
            name = 'Speed Ratio'
            rr = r.get('over_layouts', r)
            if 'verdict' in rr:
                v[name][rr['verdict']] += 1; ch[name].append(rr['change_percent']); hw[name].append((rr['high95'] - rr['low95']) / 2)
                alone[name] += rr.get('faster_alone', 0) + rr.get('slower_alone', 0)
    cells = []
    for name in order:
        if not ch[name]: cells.append('?'); continue
        counts = ', '.join(f'`{k}` {n}' for k, n in sorted(v[name].items(), key=lambda kv: -kv[1]))
        cells.append(f"{counts}; {min(ch[name]):+.1f} to {max(ch[name]):+.1f} % (±{min(hw[name]):.1f} to ±{max(hw[name]):.1f}); alone {alone[name]} of {6*len(files)}")
    print(f'| {title[kind]} | {len(files)} | ' + ' | '.join(cells) + ' |')
