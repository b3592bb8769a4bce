#!/usr/bin/env python3
"""The folders of src/ depend one way only: no folder includes from a folder that includes,
directly or through others, from it. Prints each cycle found and fails.

    folder_layers.py SOURCE_DIR
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([A-Za-z0-9_]+)/', re.M)


def folder_graph(src):
    folders = {p.name for p in src.iterdir() if p.is_dir()}
    graph = {f: {} for f in folders}

    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        own = path.relative_to(src).parts[0]
        for target in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
            if target in folders and target != own:
                graph[own].setdefault(target, str(path.relative_to(src)))
    return graph


def cycles(graph):
    """Each cycle once, as the list of folders along it, from the alphabetically first."""
    found = set()
    result = []

    def walk(start, node, trail):
        for nxt in sorted(graph[node]):
            if nxt == start:
                cycle = tuple(trail)
                if cycle not in found:
                    found.add(cycle)
                    result.append(list(cycle))
            elif nxt not in trail and nxt > start:
                walk(start, nxt, trail + [nxt])

    for start in sorted(graph):
        walk(start, start, [start])
    return result


def main():
    src = pathlib.Path(sys.argv[1]) / "src"
    graph = folder_graph(src)
    bad = cycles(graph)

    for cycle in bad:
        steps = cycle + [cycle[0]]
        print("src/ folders include each other: " + " -> ".join(steps))
        for a, b in zip(steps, steps[1:]):
            print(f"    {a} -> {b}: {graph[a][b]}")

    if bad:
        return 1

    print(f"{len(graph)} folders, {sum(len(g) for g in graph.values())} dependencies, none circular")
    return 0


if __name__ == "__main__":
    sys.exit(main())
