#!/usr/bin/env python3
"""Prints the milliseconds until the root window's pixel at (5, 5) differs from its value at start.
Started just before the action; reads one pixel per poll through Xlib, so it costs well under 1 ms."""
import ctypes, ctypes.util, sys, time

x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                          ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XGetPixel.restype = ctypes.c_ulong
x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
x11.XDestroyImage.argtypes = [ctypes.c_void_p]
x11.XClearArea.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                           ctypes.c_uint, ctypes.c_int]

display = x11.XOpenDisplay(None)
root = x11.XDefaultRootWindow(display)

def pixel():
    image = x11.XGetImage(display, root, 5, 5, 1, 1, 0xFFFFFFFF, 2)
    value = x11.XGetPixel(image, 0, 0)
    x11.XDestroyImage(image)
    return value

start = time.monotonic()
before = pixel()
print("ready", flush=True)
timeout = float(sys.argv[1]) if len(sys.argv) > 1 else 10
while time.monotonic() - start < timeout:
    if pixel() != before:
        print("%.1f" % ((time.monotonic() - start) * 1000), flush=True)
        sys.exit(0)
    time.sleep(0.002)
print("timeout", flush=True)
sys.exit(1)
