#!/usr/bin/env python3
"""Tests of check_includes.py on small trees made for each case."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'check_includes.py')

RULES = """\
base: -
setup: base
task: base setup
@services = report
report: base
install: base setup task @services
tests install: task/flow_control
task/flow_control: base setup task
tests/test_support: base
"""


class CheckIncludesTest(unittest.TestCase):
    def make_tree(self, files, rules=RULES):
        root = tempfile.mkdtemp()
        self.addCleanup(subprocess.call, ['rm', '-rf', root])
        for path, text in {**files, 'rules.txt': rules}.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, 'w') as f:
                f.write(text)
        return root

    def run_checker(self, root):
        r = subprocess.run([sys.executable, CHECKER, '--root', root,
                            '--rules', os.path.join(root, 'rules.txt')],
                           capture_output=True, text=True)
        return r.returncode, r.stdout

    LAYERED = {
        'base/logging.h': '#include <string>\n',
        'setup/context.h': '#include "base/logging.h"\n',
        'task/engine.h': '#include "setup/context.h"\n#include "tinyxml2.h"\n',
        'report/record.h': '#include "base/logging.h"\n',
        'install/copy.cc': '#include "install/copy.h"\n#include "report/record.h"\n'
                           '#include "task/engine.h"\n',
        'install/copy.h': '',
        'task/flow_control/exit.h': '#include "task/engine.h"\n',
        'tests/test_support/helper.h': '',
    }

    def test_a_layered_tree_passes(self):
        code, out = self.run_checker(self.make_tree(self.LAYERED))
        self.assertEqual((0, ''), (code, out))

    def test_an_upward_include_is_named_with_its_file_and_line(self):
        cases = [
            # (file, text, the file:line the checker must name)
            ('base/util.cc', '// x\n#include "setup/context.h"\n', 'base/util.cc:2:'),
            ('setup/paths.cc', '#include "task/engine.h"\n', 'setup/paths.cc:1:'),
            # Services and the engine stand side by side.
            ('report/send.cc', '\n\n#include "task/engine.h"\n', 'report/send.cc:3:'),
            ('task/dispatch.cc', '#include "report/record.h"\n', 'task/dispatch.cc:1:'),
            # The engine never knows a task class.
            ('task/dispatch.cc', '#include "task/flow_control/exit.h"\n', 'task/dispatch.cc:1:'),
            # Production code never includes test support.
            ('install/copy2.cc', '#include "tests/test_support/helper.h"\n',
             'install/copy2.cc:1:'),
        ]
        for path, text, where in cases:
            with self.subTest(path=path, text=text):
                code, out = self.run_checker(self.make_tree({**self.LAYERED, path: text}))
                self.assertEqual(1, code, out)
                self.assertIn(where, out)
                self.assertIn('includes "', out)

    def test_tests_may_include_test_support_and_their_extra_folders(self):
        files = {**self.LAYERED,
                 'install/copy_unittest.cc': '#include "tests/test_support/helper.h"\n'
                                             '#include "task/flow_control/exit.h"\n'}
        self.assertEqual((0, ''), self.run_checker(self.make_tree(files)))
        # The extra folder is for the tests only.
        files['install/copy.cc'] += '#include "task/flow_control/exit.h"\n'
        code, out = self.run_checker(self.make_tree(files))
        self.assertEqual(1, code)
        self.assertIn('install/copy.cc:4:', out)

    def test_a_folder_without_a_rule_is_reported(self):
        code, out = self.run_checker(self.make_tree({**self.LAYERED, 'newfolder/a.cc': ''}))
        self.assertEqual(1, code)
        self.assertIn('folder "newfolder" has no line', out)

    def test_rules_that_do_not_parse_stop_the_check(self):
        for rules in ['base -\n', 'base: @missing\n', 'base: -\nbase: -\n',
                      'tests nowhere: base\n']:
            with self.subTest(rules=rules):
                code, _ = self.run_checker(self.make_tree(self.LAYERED, rules))
                self.assertEqual(2, code)


if __name__ == '__main__':
    unittest.main()
