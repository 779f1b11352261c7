#!/usr/bin/env python3
"""Receives the setup's reports and appends each, decoded, to a file.

The setup sends one plain-text request per report to TCP port 443:

    GET Upload_Data\\r\\nVERSION: 1 \\r\\nMODULE_ID: 617 \\r\\nCOMM: v1,v2,...\\r\\n
    User-Agent: ...\\r\\nHost: a.b.c.d:443\\r\\nCache-Control: no-cache\\r\\n\\r\\n

and reads one answer ("RESULT: 1" is success). Every request becomes one
JSON line in --out: the COMM values under the install report's field names
(or as a plain list when they are not an install report), the header lines
and the peer. With --raw-dir each request is also kept byte for byte as
NNN.req. --answer makes the listener misbehave for tests: "ok" (RESULT: 1),
"refuse" (RESULT: 0), "garbage", "close" (close without answering) or
"silent" (accept, read, never answer).

Standard library only. Usage:
    report_listener.py --out reports.jsonl [--host 0.0.0.0] [--port 443]
"""

import argparse
import datetime
import json
import os
import socket
import socketserver
import sys
import threading

# The install report's values in the order they are sent.
INSTALL_FIELDS = [
    "setup_version", "os_text", "third_text", "machine_id_low",
    "machine_id_high", "install_mode", "os_text_made", "install_times",
    "previous_check_number", "previous_version_code", "result_category",
    "result_detail", "install_seconds", "field_14", "field_15", "field_16",
    "field_17", "field_18", "field_19", "field_20", "uninstall_answer",
    "path_check_code", "folder_browsed", "field_24", "auto_start_checked",
    "version_check_flag", "version_check_outcome", "os_code",
    "reboot_decision", "field_30", "field_31", "signature_flags",
    "protection_flags", "field_34", "field_35", "field_36",
    "pending_replacements",
    "reserved_1", "reserved_2", "reserved_3", "marker_2", "marker_5",
    "runtime_crt", "runtime_mfc", "runtime_mfc_local", "runtime_atl",
    "runtime_reserved", "marker_7",
    "extraction_outcome", "extraction_failing_code", "extraction_error_type",
    "extraction_name_tag1", "extraction_name_tag2",
]
TEXT_FIELDS = 3
REQUEST_END = b"\r\n\r\n"
MAX_REQUEST = 64 * 1024
READ_TIMEOUT_S = 10

ANSWERS = {
    "ok": b"RESULT: 1",
    "refuse": b"RESULT: 0",
    "garbage": b"HTTP/1.0 500 Internal Server Error\r\n\r\nno",
}


def decode(raw):
    """The request as a dictionary; never raises."""
    text = raw.decode("latin-1")
    report = {"complete": raw.endswith(REQUEST_END)}
    lines = text.split("\r\n")
    report["request_line"] = lines[0]
    headers = {}
    for line in lines[1:]:
        key, sep, value = line.partition(":")
        if sep:
            headers[key] = value[1:] if value.startswith(" ") else value
    comm = headers.pop("COMM", None)
    report["headers"] = headers
    if comm is None:
        return report
    values = comm.split(",")
    if len(values) != len(INSTALL_FIELDS):
        report["values"] = values
        return report
    fields = {}
    for i, (name, value) in enumerate(zip(INSTALL_FIELDS, values)):
        if i < TEXT_FIELDS:
            # The texts are in the sender's ANSI code page.
            fields[name] = raw_text(value)
        else:
            fields[name] = int(value) if value.isdigit() else value
    report["fields"] = fields
    return report


def raw_text(latin1):
    data = latin1.encode("latin-1")
    try:
        return data.decode("gbk")
    except UnicodeDecodeError:
        return latin1


class Handler(socketserver.BaseRequestHandler):
    def handle(self):
        server = self.server
        sock = self.request
        if server.answer == "close":
            sock.close()
            server.record(b"", self.client_address)
            return
        sock.settimeout(READ_TIMEOUT_S)
        raw = b""
        try:
            while REQUEST_END not in raw and len(raw) < MAX_REQUEST:
                chunk = sock.recv(4096)
                if not chunk:
                    break
                raw += chunk
        except OSError:
            pass
        server.record(raw, self.client_address)
        if server.answer == "silent":
            # Hold the connection until the client gives up.
            try:
                sock.settimeout(None)
                while sock.recv(4096):
                    pass
            except OSError:
                pass
            return
        try:
            sock.sendall(ANSWERS[server.answer])
        except OSError:
            pass


class Listener(socketserver.ThreadingTCPServer):
    allow_reuse_address = True
    daemon_threads = True

    def __init__(self, address, answer, out, raw_dir):
        super().__init__(address, Handler)
        self.answer = answer
        self.out = out
        self.raw_dir = raw_dir
        self.count = 0
        self.lock = threading.Lock()

    def record(self, raw, peer):
        with self.lock:
            self.count += 1
            entry = {
                "received": datetime.datetime.now().isoformat(timespec="seconds"),
                "peer": "%s:%d" % peer,
                "bytes": len(raw),
            }
            entry.update(decode(raw))
            with open(self.out, "a", encoding="utf-8") as f:
                f.write(json.dumps(entry, ensure_ascii=False) + "\n")
            if self.raw_dir:
                path = os.path.join(self.raw_dir, "%03d.req" % self.count)
                with open(path, "wb") as f:
                    f.write(raw)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--host", default="0.0.0.0")
    parser.add_argument("--port", type=int, default=443)
    parser.add_argument("--out", required=True, help="JSON lines file to append to")
    parser.add_argument("--raw-dir", help="keep each request as NNN.req here")
    parser.add_argument("--answer", default="ok",
                        choices=["ok", "refuse", "garbage", "close", "silent"])
    parser.add_argument("--ready", help="file created once listening")
    args = parser.parse_args()
    listener = Listener((args.host, args.port), args.answer, args.out, args.raw_dir)
    if args.ready:
        with open(args.ready, "w") as f:
            f.write("%d\n" % os.getpid())
    print("listening on %s:%d" % (args.host, args.port), file=sys.stderr)
    try:
        listener.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        listener.server_close()


if __name__ == "__main__":
    main()
