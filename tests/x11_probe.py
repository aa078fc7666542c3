#!/usr/bin/python3
"""A small X11 client for the end-to-end tests: it acts as another program on the same display would
(takes the focus, grabs the keyboard, maps a window over everything, unmaps, moves or destroys someone
else's window) and reports what the server says about a window (stacking, map state, geometry).

Usage: x11_probe.py COMMAND [ARGS] [+ COMMAND [ARGS] ...]   (the display comes from $DISPLAY)
Commands joined by "+" run one after the other on one connection; the first that fails ends the run
with its exit code.
  grab-keyboard            try to grab the keyboard; prints the grab status; exit 0 only on success
  hold-grabs SECONDS       grab the keyboard and the pointer, print "held", keep them SECONDS
  focus-root               set the input focus to the root window
  cover SECONDS            map an override-redirect window over the whole screen, raise it, take the
                           focus (prints its id first); it stays SECONDS, or until the last command ran
  raise-cover              raise the cover window again (restacked above every other window)
  circulate                raise the lowest window that another covers (XCirculateSubwindowsUp)
  race-cover SECONDS       map a white override-redirect window over the whole screen and raise it
                           every 5 ms for SECONDS, sampling the screen's middle pixel after each raise;
                           prints "shown N of M" (N samples white)
  send-keys ID TEXT        send KeyPress and KeyRelease events for each letter of TEXT, then Return, to
                           window ID with XSendEvent (input another client forges)
  count-lit X Y W H        print how many pixels of that area of the screen are not black
  top                      print the id of the topmost viewable window (inside the Composite overlay
                           window when the focus window lives there)
  state ID                 print "viewable", "unviewable" or "unmapped" (or "gone")
  geometry ID              print x y width height of the window relative to the root
  unmap ID | destroy ID | lower ID | close ID (WM_DELETE_WINDOW, as a window manager's close box)
  move ID X Y | resize ID W H
  reparent ID              take the window into a new, unmapped window of this client
  locked NAME SECONDS      wait up to SECONDS until the topmost viewable window is called NAME, has
                           the input focus, and keyboard and pointer grabs fail because another
                           client holds them; prints its id and how long that took ("0x200001 12ms");
                           exit 1 (with what was missing) when it did not happen in time
"""

import sys
import time

from Xlib import XK, X, Xatom, display, error, protocol

GRAB_STATUS = {
    X.GrabSuccess: "success",
    X.AlreadyGrabbed: "already-grabbed",
    X.GrabInvalidTime: "invalid-time",
    X.GrabNotViewable: "not-viewable",
    X.GrabFrozen: "frozen",
}


def window(d, text):
    return d.create_resource_object("window", int(text, 0))


def topmost(root):
    for child in reversed(root.query_tree().children):
        try:
            if child.get_attributes().map_state == X.IsViewable:
                return child
        except error.XError:
            continue
    return None


def overlay_of_focus(d, root):
    """The Composite overlay window when the focus window lives in it, else None. Found without
    asking the server for it, which would map it for this client too."""
    try:
        focus = d.get_input_focus().focus
        if not hasattr(focus, "query_tree"):
            return None
        parent = focus.query_tree().parent
        if not hasattr(parent, "query_tree") or parent.id == root.id:
            return None
        grandparent = parent.query_tree().parent
        if not hasattr(grandparent, "id") or grandparent.id != root.id:
            return None
        if parent.id in [c.id for c in root.query_tree().children]:
            return None  # an ordinary window's child
        return parent
    except error.XError:
        return None


def shown_on_top(d, root):
    """The topmost viewable window: in the overlay window when one of its windows has the focus."""
    overlay = overlay_of_focus(d, root)
    if overlay is not None:
        w = topmost(overlay)
        if w is not None:
            return w
    return topmost(root)


def grab_keyboard(d, root):
    status = root.grab_keyboard(True, X.GrabModeAsync, X.GrabModeAsync, X.CurrentTime)
    d.ungrab_keyboard(X.CurrentTime)
    d.sync()
    return status


def grab_pointer(d, root):
    status = root.grab_pointer(False, X.ButtonPressMask, X.GrabModeAsync, X.GrabModeAsync, X.NONE, X.NONE,
                               X.CurrentTime)
    d.ungrab_pointer(X.CurrentTime)
    d.sync()
    return status


def name_of(w):
    try:
        value = w.get_full_property(Xatom.WM_NAME, X.AnyPropertyType)
    except error.XError:
        return None
    return value.value.decode("latin-1") if value else None


class Probe:
    def __init__(self):
        self.d = display.Display()
        self.root = self.d.screen().root
        self.cover = None
        self.cover_until = 0.0

    def run(self, command, args):
        d, root = self.d, self.root
        if command == "grab-keyboard":
            status = grab_keyboard(d, root)
            print(GRAB_STATUS.get(status, str(status)), flush=True)
            return 0 if status == X.GrabSuccess else 3
        if command == "hold-grabs":
            keyboard = root.grab_keyboard(True, X.GrabModeAsync, X.GrabModeAsync, X.CurrentTime)
            pointer = root.grab_pointer(False, X.ButtonPressMask, X.GrabModeAsync, X.GrabModeAsync, X.NONE,
                                        X.NONE, X.CurrentTime)
            if keyboard != X.GrabSuccess or pointer != X.GrabSuccess:
                print("keyboard %s, pointer %s" % (GRAB_STATUS.get(keyboard), GRAB_STATUS.get(pointer)), flush=True)
                return 3
            print("held", flush=True)
            end = time.monotonic() + float(args[0])
            while time.monotonic() < end:
                while d.pending_events():
                    d.next_event()
                time.sleep(0.05)
            d.ungrab_keyboard(X.CurrentTime)
            d.ungrab_pointer(X.CurrentTime)
            d.sync()
            return 0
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
            self.cover = w
            self.cover_until = time.monotonic() + float(args[0])
            return 0
        if command == "raise-cover":
            if self.cover is None:
                return 2
            self.cover.configure(stack_mode=X.Above)
            d.sync()
            return 0
        if command == "circulate":
            root.circulate(X.RaiseLowest)
            d.sync()
            return 0
        if command == "race-cover":
            s = d.screen()
            w = root.create_window(0, 0, s.width_in_pixels, s.height_in_pixels, 0, s.root_depth,
                                   background_pixel=s.white_pixel, override_redirect=True)
            w.map()
            d.sync()
            end = time.monotonic() + float(args[0])
            shown = samples = 0
            x, y = s.width_in_pixels // 2, s.height_in_pixels // 2
            while time.monotonic() < end:
                w.configure(stack_mode=X.Above)
                d.sync()
                pixel = root.get_image(x, y, 1, 1, X.ZPixmap, 0xFFFFFFFF).data
                samples += 1
                if pixel[:3] == b"\xff\xff\xff":
                    shown += 1
                time.sleep(0.005)
            w.destroy()
            d.sync()
            print("shown %d of %d" % (shown, samples), flush=True)
            return 0
        if command == "send-keys":
            w = window(d, args[0])
            names = list(args[1]) + ["Return"]
            for name in names:
                keysym = XK.string_to_keysym(name)
                code = d.keysym_to_keycode(keysym)
                for kind in (protocol.event.KeyPress, protocol.event.KeyRelease):
                    event = kind(time=X.CurrentTime, root=root, window=w, same_screen=1, child=X.NONE,
                                 root_x=0, root_y=0, event_x=0, event_y=0, state=0, detail=code)
                    w.send_event(event, event_mask=X.KeyPressMask | X.KeyReleaseMask)
            d.sync()
            return 0
        if command == "count-lit":
            x, y, width, height = (int(a) for a in args[:4])
            image = root.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF).data
            lit = sum(1 for i in range(0, len(image), 4) if image[i:i + 3] != b"\x00\x00\x00")
            print(lit, flush=True)
            return 0
        if command == "top":
            w = shown_on_top(d, root)
            if w is None:
                return 1
            print(hex(w.id), flush=True)
            return 0
        if command == "state":
            try:
                state = window(d, args[0]).get_attributes().map_state
            except error.XError:
                print("gone", flush=True)
                return 0
            print({X.IsViewable: "viewable", X.IsUnviewable: "unviewable"}.get(state, "unmapped"), flush=True)
            return 0
        if command == "geometry":
            w = window(d, args[0])
            g = w.get_geometry()
            at = w.translate_coords(root, 0, 0)
            print(-at.x, -at.y, g.width, g.height, flush=True)
            return 0
        if command == "reparent":
            s = d.screen()
            holder = root.create_window(0, 0, 100, 100, 0, s.root_depth)
            window(d, args[0]).reparent(holder, 0, 0)
            d.sync()
            return 0
        if command == "close":
            w = window(d, args[0])
            protocols = d.intern_atom("WM_PROTOCOLS")
            delete = d.intern_atom("WM_DELETE_WINDOW")
            event = protocol.event.ClientMessage(window=w, client_type=protocols,
                                                 data=(32, [delete, X.CurrentTime, 0, 0, 0]))
            w.send_event(event)
            d.sync()
            return 0
        if command in ("unmap", "destroy", "move", "resize", "lower"):
            w = window(d, args[0])
            if command == "unmap":
                w.unmap()
            elif command == "destroy":
                w.destroy()
            elif command == "lower":
                w.configure(stack_mode=X.Below)
            elif command == "move":
                w.configure(x=int(args[1]), y=int(args[2]))
            else:
                w.configure(width=int(args[1]), height=int(args[2]))
            d.sync()
            return 0
        if command == "locked":
            return self.locked(args[0], float(args[1]))
        print(__doc__, file=sys.stderr)
        return 2

    def locked(self, name, seconds):
        d, root = self.d, self.root
        start = time.monotonic()
        missing = "nothing viewable"
        while True:
            try:
                top = shown_on_top(d, root)
                if top is None:
                    missing = "nothing viewable"
                elif name_of(top) != name:
                    missing = "on top: %s (%r)" % (hex(top.id), name_of(top))
                elif d.get_input_focus().focus != top:
                    missing = "focus: %s" % d.get_input_focus().focus
                else:
                    keyboard = grab_keyboard(d, root)
                    pointer = grab_pointer(d, root)
                    if keyboard == X.AlreadyGrabbed and pointer == X.AlreadyGrabbed:
                        print("%s %dms" % (hex(top.id), (time.monotonic() - start) * 1000), flush=True)
                        return 0
                    missing = "grabs: keyboard %s, pointer %s" % (GRAB_STATUS.get(keyboard, str(keyboard)),
                                                                  GRAB_STATUS.get(pointer, str(pointer)))
            except error.XError as e:
                missing = str(e)
            if time.monotonic() - start > seconds:
                print("not locked after %gs: %s" % (seconds, missing), flush=True)
                return 1
            time.sleep(0.01)

    def hold(self):
        while time.monotonic() < self.cover_until:
            while self.d.pending_events():
                self.d.next_event()
            time.sleep(0.05)


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    commands = [[]]
    for word in argv[1:]:
        if word == "+":
            commands.append([])
        else:
            commands[-1].append(word)
    probe = Probe()
    for words in commands:
        if not words:
            print(__doc__, file=sys.stderr)
            return 2
        code = probe.run(words[0], words[1:])
        if code != 0:
            return code
    probe.hold()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
