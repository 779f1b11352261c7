#!/usr/bin/env python3
"""Starts a Windows program under Wine and measures, from outside, how long
it takes until its first window is on screen and painted; then ends it.

Every 10 ms it looks on the X display for a viewable top-level window
whose _NET_WM_PID is the started process and whose title matches TITLE
(a regular expression), and reads that window's pixels back from the
screen. Black is what an X window shows where Wine has not drawn yet: the
window counts as painted once no aligned 8 x 8 tile of it is all black, so
the frame and every control have been drawn (text strokes and one-pixel
lines never fill a tile). Those pixels go to OUTPUT_FILE.ppm, to show what
was seen. It also samples the process's /proc/PID/status for the peak
resident set (VmHWM) and peak anonymous memory (RssAnon) up to that moment.

Prints one line of key=value pairs: rc (0; "timeout" or "exited:N" when no
painted window came, and then exits with 1), shown (seconds until the
window was first viewable), wall (seconds until it was painted),
hwm_kb, anon_kb, painted (the share of painted pixels seen), start_tick
(when it started, in the milliseconds of Wine's GetTickCount, to read the
program's log against), cmdline (what /proc showed for the process, to
show that it is the program itself).

Usage: first_paint.py OUTPUT_FILE TITLE COMMAND [ARGS...]
(the command's standard output and error go to OUTPUT_FILE)
Env: ORVANE_FIRST_PAINT_TIMEOUT (seconds, default 60)
"""
import ctypes
import ctypes.util
import os
import re
import signal
import subprocess
import sys
import time

from measure import cmdline, status_kb

INTERVAL = 0.01
TILE = 8
IS_VIEWABLE = 2
ZPIXMAP = 2
ALL_PLANES = ~0 & 0xFFFFFFFFFFFFFFFF

Window = ctypes.c_ulong
Atom = ctypes.c_ulong


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int),
                ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int),
                ("visual", ctypes.c_void_p), ("root", Window),
                ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int),
                ("all_event_masks", ctypes.c_long), ("your_event_mask", ctypes.c_long),
                ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class XImage(ctypes.Structure):
    # The leading fields of Xlib's XImage, as far as they are read here.
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int),
                ("xoffset", ctypes.c_int), ("format", ctypes.c_int),
                ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)


class Screen:
    """The X display: top-level windows by process and title, and their
    pixels as shown on the screen."""

    def __init__(self):
        x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XDefaultRootWindow.restype = Window
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XInternAtom.restype = Atom
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XQueryTree.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(Window),
                                 ctypes.POINTER(Window),
                                 ctypes.POINTER(ctypes.POINTER(Window)),
                                 ctypes.POINTER(ctypes.c_uint)]
        x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, Window,
                                           ctypes.POINTER(XWindowAttributes)]
        x.XGetWindowProperty.argtypes = [
            ctypes.c_void_p, Window, Atom, ctypes.c_long, ctypes.c_long, ctypes.c_int,
            Atom, ctypes.POINTER(Atom), ctypes.POINTER(ctypes.c_int),
            ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
            ctypes.POINTER(ctypes.c_void_p)]
        x.XGetImage.restype = ctypes.POINTER(XImage)
        x.XGetImage.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_int,
                                ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x = x
        self.display = x.XOpenDisplay(None)
        if not self.display:
            raise SystemExit("first_paint: cannot open the X display")
        # A window can go away between two requests: ignore the error
        # rather than let Xlib end the program.
        self._handler = ERROR_HANDLER(lambda display, event: 0)
        x.XSetErrorHandler(self._handler)
        self.root = x.XDefaultRootWindow(self.display)
        self.screen_width = x.XDisplayWidth(self.display, 0)
        self.screen_height = x.XDisplayHeight(self.display, 0)
        self.pid_atom = x.XInternAtom(self.display, b"_NET_WM_PID", False)
        self.name_atom = x.XInternAtom(self.display, b"_NET_WM_NAME", False)

    def _property(self, window, atom):
        actual_type, actual_format = Atom(), ctypes.c_int()
        items, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        if self.x.XGetWindowProperty(self.display, window, atom, 0, 1024, False, 0,
                                     ctypes.byref(actual_type), ctypes.byref(actual_format),
                                     ctypes.byref(items), ctypes.byref(after),
                                     ctypes.byref(data)) != 0 or not data.value:
            return None
        try:
            if actual_format.value == 32:
                return ctypes.cast(data, ctypes.POINTER(ctypes.c_long))[0] if items.value else None
            return ctypes.string_at(data, items.value)
        finally:
            self.x.XFree(data)

    def find(self, pid, title):
        """(x, y, width, height) on screen of a viewable top-level window of
        |pid| whose title matches |title|, or None."""
        root, parent = Window(), Window()
        children, count = ctypes.POINTER(Window)(), ctypes.c_uint()
        if not self.x.XQueryTree(self.display, self.root, ctypes.byref(root),
                                 ctypes.byref(parent), ctypes.byref(children),
                                 ctypes.byref(count)):
            return None
        windows = [children[i] for i in range(count.value)]
        if children:
            self.x.XFree(children)
        for window in reversed(windows):  # top of the stack first
            attributes = XWindowAttributes()
            if (not self.x.XGetWindowAttributes(self.display, window, ctypes.byref(attributes))
                    or attributes.map_state != IS_VIEWABLE
                    or self._property(window, self.pid_atom) != pid):
                continue
            name = self._property(window, self.name_atom) or b""
            if title.search(name.decode("utf-8", "replace")):
                return attributes.x, attributes.y, attributes.width, attributes.height
        return None

    def read_window(self, rect):
        """The share of the screen pixels in |rect| that are not black, the
        number of TILE x TILE tiles of it that are all black, and a function
        that gives those pixels as a binary PPM image."""
        left, top, width, height = rect
        right = min(left + width, self.screen_width)
        bottom = min(top + height, self.screen_height)
        left, top = max(left, 0), max(top, 0)
        if right <= left or bottom <= top:
            return 0.0, -1, None
        image = self.x.XGetImage(self.display, self.root, left, top, right - left,
                                 bottom - top, ALL_PLANES, ZPIXMAP)
        if not image:
            return 0.0, -1, None
        try:
            info = image.contents
            if info.bits_per_pixel != 32:
                raise SystemExit(f"first_paint: {info.bits_per_pixel} bits per pixel, "
                                 "want a 24-bit screen")
            data = ctypes.string_at(info.data, info.bytes_per_line * info.height)
            columns, rows, stride = info.width, info.height, info.bytes_per_line
        finally:
            self.x.XDestroyImage(image)
        lines = [memoryview(data[row * stride:row * stride + 4 * columns]).cast("I")
                 for row in range(rows)]
        masks = [bytes(0 if pixel & 0xFFFFFF else 1 for pixel in line) for line in lines]
        black = sum(sum(mask) for mask in masks)
        solid = b"\x01" * TILE
        blank_tiles = sum(
            1 for top in range(0, rows - TILE + 1, TILE)
            for left in range(0, columns - TILE + 1, TILE)
            if all(masks[row][left:left + TILE] == solid for row in range(top, top + TILE)))

        def ppm():
            out = bytearray(f"P6 {columns} {rows} 255\n".encode())
            for line in lines:
                for pixel in line:
                    out += bytes(((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF))
            return bytes(out)

        return 1.0 - black / (columns * rows), blank_tiles, ppm


def main():
    output, title, command = sys.argv[1], re.compile(sys.argv[2]), sys.argv[3:]
    limit = float(os.environ.get("ORVANE_FIRST_PAINT_TIMEOUT", "60"))
    screen = Screen()
    with open(output, "wb") as out:
        # Wine's GetTickCount counts this clock's milliseconds, so the
        # program's own log times can be set against the start.
        start_tick = time.clock_gettime(time.CLOCK_MONOTONIC_RAW) * 1000
        start = time.monotonic()
        process = subprocess.Popen(command, stdin=subprocess.DEVNULL,
                                   stdout=out, stderr=subprocess.STDOUT)
        pid = process.pid
        hwm = anon = 0
        shown = painted = None
        share, blank_tiles = 0.0, -1
        seen = ""
        while painted is None and process.poll() is None:
            now = time.monotonic() - start
            if now > limit:
                break
            hwm = max(hwm, status_kb(pid, "VmHWM"))
            anon = max(anon, status_kb(pid, "RssAnon"))
            seen = cmdline(pid) or seen
            rect = screen.find(pid, title)
            if rect:
                # When the screen is read, just below.
                seen_at = time.monotonic() - start
                shown = seen_at if shown is None else shown
                share, blank_tiles, pixels = screen.read_window(rect)
                if blank_tiles == 0:
                    painted = seen_at
                    # Read before the picture is written: the program goes
                    # on after its paint, and what it does then is not
                    # what its first window held.
                    hwm = max(hwm, status_kb(pid, "VmHWM"))
                    anon = max(anon, status_kb(pid, "RssAnon"))
                    with open(output + ".ppm", "wb") as shot:
                        shot.write(pixels())
                    break
            time.sleep(INTERVAL)
        exited = process.poll()
        if exited is None:
            process.send_signal(signal.SIGKILL)
            process.wait()
    if painted is None:
        why = f"exited:{exited}" if exited is not None else "timeout"
        print(f"rc={why} shown={shown} painted={share:.2f} blank_tiles={blank_tiles} "
              f"cmdline={seen}")
        return 1
    print(f"rc=0 shown={shown:.3f} wall={painted:.3f} hwm_kb={hwm} anon_kb={anon} "
          f"painted={share:.2f} start_tick={start_tick:.0f} cmdline={seen}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
