"""Fails when files of one folder include each other, directly or in a cycle.

A file's header and source are one node, named by the file's name without its extension, so
that `a.h` including `b.h` while `b.cpp` includes `a.h` is a cycle, as it is to a reader. Only
`#include "..."` lines count, each by the included file's name: an include of a file that is
not in the folders given is no edge. Usage: include_cycles_check.py FOLDER...  (the folders
together are one folder, as a library's src and its public include folder are)."""

import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCES = ('.h', '.hpp', '.cpp', '.cc', '.mm', '.m')


def node(name):
    return os.path.splitext(os.path.basename(name))[0]


def include_graph(folders):
    paths = [os.path.join(f, n) for f in folders for n in sorted(os.listdir(f))
             if n.endswith(SOURCES)]
    names = {os.path.basename(p) for p in paths}
    graph = {node(p): set() for p in paths}
    for path in paths:
        with open(path, encoding='utf-8') as f:
            for line in f:
                m = INCLUDE.match(line)
                if m and os.path.basename(m.group(1)) in names and node(m.group(1)) != node(path):
                    graph[node(path)].add((node(m.group(1)), os.path.basename(path)))
    return graph


def cycle_through(graph, start):
    """The shortest cycle from `start` back to it, as (node, file that includes the next), or None."""
    seen = {start}
    paths = [[(start, None)]]
    while paths:
        longer = []
        for path in paths:
            for target, via in sorted(graph[path[-1][0]]):
                step = path[:-1] + [(path[-1][0], via)]
                if target == start:
                    return step
                if target not in seen:
                    seen.add(target)
                    longer.append(step + [(target, None)])
        paths = longer
    return None


def main(folders):
    graph = include_graph(folders)
    reported, faults = set(), []
    for start in sorted(graph):
        cycle = cycle_through(graph, start)
        if cycle and not {n for n, _ in cycle} & reported:
            reported |= {n for n, _ in cycle}
            faults.append(' -> '.join(f'{via} includes {nxt}' for (_, via), (nxt, _) in
                                      zip(cycle, cycle[1:] + cycle[:1])))
    for fault in faults:
        print(f'include cycle in {" + ".join(folders)}: {fault}', file=sys.stderr)
    if not faults:
        print(f'{" + ".join(folders)}: {len(graph)} headers and sources by name, no include cycle')
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
