#!/usr/bin/env python3
"""Checks every quoted #include of the tree against include_rules.txt.

Usage: check_includes.py [--root DIR] [--rules FILE]

Prints one line per broken rule, "path:line: ..." (paths from the root),
and exits 1 when there is any; 0 when the tree keeps the rules; 2 when the
rules cannot be read.
"""

import argparse
import os
import re
import sys

SOURCE_SUFFIXES = ('.cc', '.h', '.c', '.cpp', '.rc')
SKIPPED_DIRS = {'.git', '__pycache__'}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
TEST_SUPPORT = 'tests/test_support'


class RulesError(Exception):
    pass


def parse_rules(text):
    """Returns ({folder: allowed set}, {folder: extra set for its tests})."""
    groups, rules, test_rules = {}, {}, {}

    def expand(words, line_no):
        folders = set()
        for word in words:
            if word == '-':
                continue
            if word.startswith('@'):
                if word[1:] not in groups:
                    raise RulesError(f'line {line_no}: unknown group {word}')
                folders |= groups[word[1:]]
            else:
                folders.add(word.rstrip('/'))
        return folders

    for line_no, raw in enumerate(text.splitlines(), 1):
        line = raw.split('#', 1)[0].strip()
        if not line:
            continue
        if line.startswith('@'):
            name, sep, rest = line[1:].partition('=')
            if not sep:
                raise RulesError(f'line {line_no}: a group needs "="')
            groups[name.strip()] = expand(rest.split(), line_no)
            continue
        head, sep, rest = line.partition(':')
        if not sep:
            raise RulesError(f'line {line_no}: expected "folder: folders"')
        words = head.split()
        target = test_rules if words[0] == 'tests' and len(words) == 2 else rules
        folder = words[-1].rstrip('/')
        if len(words) > 2 or (len(words) == 2 and words[0] != 'tests'):
            raise RulesError(f'line {line_no}: bad folder "{head.strip()}"')
        if folder in target:
            raise RulesError(f'line {line_no}: second rule for {folder}')
        target[folder] = expand(rest.split(), line_no)
    for folder in test_rules:
        if folder not in rules:
            raise RulesError(f'test rule for {folder}, which has no rule')
    return rules, test_rules


def is_test_file(path):
    name = os.path.basename(path)
    return '_unittest.' in name or path.startswith('tests/')


def source_files(root):
    for dirpath, dirnames, filenames in os.walk(root):
        rel_dir = os.path.relpath(dirpath, root).replace(os.sep, '/')
        # Build folders (build/, build-*/) hold generated code, not ours.
        dirnames[:] = sorted(
            d for d in dirnames
            if d not in SKIPPED_DIRS and not (rel_dir == '.' and d.startswith('build')))
        for name in sorted(filenames):
            if name.endswith(SOURCE_SUFFIXES):
                path = os.path.join(rel_dir, name) if rel_dir != '.' else name
                yield path.replace(os.sep, '/')


def check(root, rules, test_rules):
    problems = []
    missing = set()
    for path in source_files(root):
        folder = os.path.dirname(path)
        if folder not in rules:
            if folder not in missing:
                missing.add(folder)
                problems.append(f'{path}:1: folder "{folder or "."}" has no line in '
                                'the include rules')
            continue
        allowed = set(rules[folder])
        if is_test_file(path):
            allowed |= test_rules.get(folder, set())
        with open(os.path.join(root, path), encoding='utf-8', errors='replace') as f:
            for line_no, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                included = m.group(1)
                # Only headers of this tree, named from its root, are ruled.
                if not os.path.isfile(os.path.join(root, included)):
                    continue
                target = os.path.dirname(included)
                if target == folder or target in allowed:
                    continue
                if is_test_file(path) and (target == TEST_SUPPORT or
                                           target.startswith(TEST_SUPPORT + '/')):
                    continue
                shown = ' '.join(sorted(allowed)) or 'nothing outside it'
                problems.append(f'{path}:{line_no}: includes "{included}", but '
                                f'{folder}/ may include only: {shown}')
    return problems


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--root', default=os.path.normpath(os.path.join(here, '..', '..')))
    parser.add_argument('--rules', default=os.path.join(here, 'include_rules.txt'))
    args = parser.parse_args(argv)
    try:
        with open(args.rules, encoding='utf-8') as f:
            rules, test_rules = parse_rules(f.read())
    except (OSError, RulesError) as e:
        print(f'{args.rules}: {e}', file=sys.stderr)
        return 2
    problems = check(args.root, rules, test_rules)
    for p in problems:
        print(p)
    if problems:
        print(f'{len(problems)} include(s) break {os.path.relpath(args.rules, args.root)}',
              file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
