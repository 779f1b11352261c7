#!/usr/bin/env python3
"""Tests of report_listener.py: requests sent over a real socket to a
listener on a free local port, read back from the JSON lines it writes."""

import json
import os
import socket
import sys
import tempfile
import threading
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import report_listener  # noqa: E402

# The install report's values by their number, as its field table gives
# them: 1-37 the fields, 38-40 zeros, 41 and 42 the markers 2 and 5, 43-47
# the runtime group, 48 the marker 7, 49-53 the extraction group. Numbers
# that are always 0 are named after their number.
NAMES_BY_NUMBER = {
    1: "setup_version", 2: "os_text", 3: "third_text",
    4: "machine_id_low", 5: "machine_id_high", 6: "install_mode",
    7: "os_text_made", 8: "install_times", 9: "previous_check_number",
    10: "previous_version_code", 11: "result_category", 12: "result_detail",
    13: "install_seconds", 14: "field_14", 15: "field_15", 16: "field_16",
    17: "field_17", 18: "field_18", 19: "field_19", 20: "field_20",
    21: "uninstall_answer", 22: "path_check_code", 23: "folder_browsed",
    24: "field_24", 25: "auto_start_checked", 26: "version_check_flag",
    27: "version_check_outcome", 28: "os_code", 29: "reboot_decision",
    30: "field_30", 31: "field_31", 32: "signature_flags",
    33: "protection_flags", 34: "field_34", 35: "field_35", 36: "field_36",
    37: "pending_replacements", 38: "reserved_1", 39: "reserved_2",
    40: "reserved_3", 41: "marker_2", 42: "marker_5", 43: "runtime_crt",
    44: "runtime_mfc", 45: "runtime_mfc_local", 46: "runtime_atl",
    47: "runtime_reserved", 48: "marker_7", 49: "extraction_outcome",
    50: "extraction_failing_code", 51: "extraction_error_type",
    52: "extraction_name_tag1", 53: "extraction_name_tag2",
}
TEXTS = 3


def distinct_values():
    """A value for every number that no other number holds."""
    return {n: ("text-%d" % n if n <= TEXTS else 1000 + 7 * n)
            for n in NAMES_BY_NUMBER}


def request(comm):
    return ("GET Upload_Data\r\nVERSION: 1 \r\nMODULE_ID: 617 \r\n"
            "COMM: %s\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 5.00; "
            "Windows Xp)\r\nHost: 127.0.0.1:443\r\nCache-Control: no-cache"
            "\r\n\r\n" % comm).encode("latin-1")


class ListenerTest(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.out = os.path.join(folder.name, "reports.jsonl")
        self.listener = report_listener.Listener(
            ("127.0.0.1", 0), "ok", self.out, None)
        self.addCleanup(self.listener.server_close)
        thread = threading.Thread(target=self.listener.serve_forever)
        thread.start()
        self.addCleanup(thread.join)
        self.addCleanup(self.listener.shutdown)

    def send(self, raw):
        """Sends |raw| as the setup does; returns the answer and the
        decoded report the listener wrote."""
        with socket.create_connection(self.listener.server_address, 10) as s:
            s.sendall(raw)
            answer = s.recv(260)
        with open(self.out, encoding="utf-8") as f:
            return answer, json.loads(f.readlines()[-1])

    def test_every_value_is_named_by_its_number(self):
        values = distinct_values()
        comm = ",".join(str(values[n]) for n in sorted(values))
        answer, report = self.send(request(comm))
        self.assertEqual(b"RESULT: 1", answer)
        self.assertTrue(report["complete"])
        fields = report["fields"]
        self.assertEqual(len(NAMES_BY_NUMBER), len(fields))
        for number, name in NAMES_BY_NUMBER.items():
            self.assertEqual(values[number], fields.get(name),
                             "value %d (%s)" % (number, name))

    def test_empty_leading_texts_keep_their_places(self):
        values = distinct_values()
        values[1] = values[2] = ""
        comm = ",".join(str(values[n]) for n in sorted(values))
        _, report = self.send(request(comm))
        fields = report["fields"]
        self.assertEqual("", fields["setup_version"])
        self.assertEqual("", fields["os_text"])
        self.assertEqual("text-3", fields["third_text"])
        self.assertEqual(values[53], fields["extraction_name_tag2"])

    def test_a_line_of_another_length_stays_a_plain_list(self):
        _, report = self.send(request("1.2.3.4,601,0.0.0,0,5,1,2"))
        self.assertNotIn("fields", report)
        self.assertEqual(["1.2.3.4", "601", "0.0.0", "0", "5", "1", "2"],
                         report["values"])


if __name__ == "__main__":
    unittest.main()
