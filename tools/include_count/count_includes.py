#!/usr/bin/env python3
"""Counts the translation units (one .cpp each, not the combined units) whose includes, followed
through every project header, reach a given header. Quoted includes resolve against the including
file's folder, then src/, then tests/, as the build's include paths do; angle includes are left out.

    python3 tools/include_count/count_includes.py src/TreeGameState.h [--list]
"""
import argparse
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
SEARCH = [os.path.join(ROOT, "src"), os.path.join(ROOT, "tests")]


def resolve(name, folder):
    for base in [folder] + SEARCH:
        path = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(path):
            return path
    return None


def direct_includes(path, cache):
    if path not in cache:
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        folder = os.path.dirname(path)
        found = (resolve(n, folder) for n in INCLUDE.findall(text))
        cache[path] = [p for p in found if p]
    return cache[path]


def reaches(unit, target, cache):
    """Whether the unit's include closure holds the target header."""
    seen, todo = set(), [unit]
    while todo:
        path = todo.pop()
        if path in seen:
            continue
        seen.add(path)
        if path == target:
            return True
        todo.extend(direct_includes(path, cache))
    return False


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("header", help="header path relative to the checkout, e.g. src/TreeGameState.h")
    parser.add_argument("--list", action="store_true", help="print the units that reach it")
    args = parser.parse_args()
    target = os.path.normpath(os.path.join(ROOT, args.header))
    if not os.path.isfile(target):
        sys.exit(f"No such header: {args.header}")
    units = []
    for top in ("src", "tests", "bench"):
        for folder, _, files in os.walk(os.path.join(ROOT, top)):
            units += [os.path.join(folder, f) for f in files if f.endswith(".cpp")]
    cache = {}
    hits = sorted(u for u in units if reaches(u, target, cache))
    if args.list:
        for u in hits:
            print(os.path.relpath(u, ROOT))
    print(f"{len(hits)} of {len(units)} units include {args.header}")


if __name__ == "__main__":
    main()
