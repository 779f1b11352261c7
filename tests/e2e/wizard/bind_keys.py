#!/usr/bin/env python3
"""Binds every character of TEXT that no key of the X display ($DISPLAY)
types yet to a free key, and leaves it bound.

  bind_keys.py TEXT

xdotool types such a character by binding it to a spare key for the
moment of the press and unbinding it at once; a client that reads the
keyboard's mapping late (Wine on a loaded machine) finds the key unbound
again and loses the character. A key bound beforehand stays bound.
Exit code 0 when every character has a key.
"""
import ctypes
import sys


def main():
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                     ctypes.POINTER(ctypes.c_int)]
    x11.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
    x11.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int,
                                        ctypes.POINTER(ctypes.c_int)]
    x11.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                           ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
    x11.XFree.argtypes = [ctypes.c_void_p]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("bind_keys: no X display")
    low, high, per_key = ctypes.c_int(), ctypes.c_int(), ctypes.c_int()
    x11.XDisplayKeycodes(display, ctypes.byref(low), ctypes.byref(high))
    count = high.value - low.value + 1
    table = x11.XGetKeyboardMapping(display, low.value, count, ctypes.byref(per_key))
    width = per_key.value
    bound = {table[i] for i in range(count * width)}
    # Keycode 8 is no key a keyboard has; the server keeps no binding there.
    free = [low.value + key for key in range(count)
            if low.value + key > 8 and
            all(table[key * width + column] == 0 for column in range(width))]
    x11.XFree(table)
    # X's keysym for a Unicode character beyond Latin-1.
    wanted = [0x1000000 + ord(c) for c in dict.fromkeys(sys.argv[1]) if ord(c) > 0xFF]
    wanted = [keysym for keysym in wanted if keysym not in bound]
    if len(wanted) > len(free):
        sys.exit(f"bind_keys: {len(wanted)} characters, {len(free)} free keys")
    for keycode, keysym in zip(free, wanted):
        x11.XChangeKeyboardMapping(display, keycode, 2, (ctypes.c_ulong * 2)(keysym, keysym), 1)
    x11.XSync(display, 0)
    x11.XCloseDisplay(display)


if __name__ == "__main__":
    main()
