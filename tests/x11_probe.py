#!/usr/bin/python3
"""A small X11 client for the end-to-end tests: it acts as another program on the same display would
(takes the focus, grabs the keyboard, maps a window over everything, unmaps, moves or destroys someone
else's window) and reports what the server says about a window (stacking, map state, geometry).

Usage: x11_probe.py COMMAND [ARGS]   (the display comes from $DISPLAY)
  grab-keyboard            try to grab the keyboard; prints the grab status; exit 0 only on success
  focus-root               set the input focus to the root window
  cover SECONDS            map an override-redirect window over the whole screen, raise it, take the
                           focus, keep it for SECONDS (prints its id first)
  top                      print the id of the topmost viewable child of the root window
  state ID                 print "viewable", "unviewable" or "unmapped" (or "gone")
  geometry ID              print x y width height of the window relative to the root
  unmap ID | destroy ID    unmap or destroy the window
  move ID X Y | resize ID W H
"""

import sys
import time

from Xlib import X, display, error

GRAB_STATUS = {
    X.GrabSuccess: "success",
    X.AlreadyGrabbed: "already-grabbed",
    X.GrabInvalidTime: "invalid-time",
    X.GrabNotViewable: "not-viewable",
    X.GrabFrozen: "frozen",
}


def window(d, text):
    return d.create_resource_object("window", int(text, 0))


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    d = display.Display()
    root = d.screen().root
    command, args = argv[1], argv[2:]
    if command == "grab-keyboard":
        status = root.grab_keyboard(True, X.GrabModeAsync, X.GrabModeAsync, X.CurrentTime)
        print(GRAB_STATUS.get(status, str(status)))
        d.ungrab_keyboard(X.CurrentTime)
        d.sync()
        return 0 if status == X.GrabSuccess else 3
    if command == "focus-root":
        d.set_input_focus(root, X.RevertToPointerRoot, X.CurrentTime)
        d.sync()
        return 0
    if command == "cover":
        s = d.screen()
        w = root.create_window(0, 0, s.width_in_pixels, s.height_in_pixels, 0, s.root_depth,
                               background_pixel=s.white_pixel, override_redirect=True)
        w.map()
        w.configure(stack_mode=X.Above)
        d.sync()
        try:
            w.set_input_focus(X.RevertToPointerRoot, X.CurrentTime)
        except error.XError:
            pass
        print(hex(w.id), flush=True)
        d.sync()
        end = time.monotonic() + float(args[0])
        while time.monotonic() < end:
            while d.pending_events():
                d.next_event()
            time.sleep(0.05)
        return 0
    if command == "top":
        for child in reversed(root.query_tree().children):
            try:
                if child.get_attributes().map_state == X.IsViewable:
                    print(hex(child.id))
                    return 0
            except error.XError:
                continue
        return 1
    if command == "state":
        try:
            state = window(d, args[0]).get_attributes().map_state
        except error.XError:
            print("gone")
            return 0
        print({X.IsViewable: "viewable", X.IsUnviewable: "unviewable"}.get(state, "unmapped"))
        return 0
    if command == "geometry":
        w = window(d, args[0])
        g = w.get_geometry()
        at = w.translate_coords(root, 0, 0)
        print(-at.x, -at.y, g.width, g.height)
        return 0
    if command in ("unmap", "destroy", "move", "resize"):
        w = window(d, args[0])
        if command == "unmap":
            w.unmap()
        elif command == "destroy":
            w.destroy()
        elif command == "move":
            w.configure(x=int(args[1]), y=int(args[2]))
        else:
            w.configure(width=int(args[1]), height=int(args[2]))
        d.sync()
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
