"""A stand-in for a screen reader: reads Kalmora's windows once, as Orca does when a window
becomes active, then listens to every object, window and focus event for a while.
Prints how many events came.
    /usr/bin/python3 bench/atspi_listener.py SECONDS
"""
import sys
import time

import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

seconds = float(sys.argv[1])
heard = []


def read(accessible, depth=0):
    accessible.get_name()
    accessible.get_role()
    accessible.get_state_set()
    for i in range(accessible.get_child_count()):
        child = accessible.get_child_at_index(i)
        if child is not None and depth < 8:
            read(child, depth + 1)


desktop = Atspi.get_desktop(0)
for i in range(desktop.get_child_count()):
    app = desktop.get_child_at_index(i)
    if app is not None and app.get_name() == "Kalmora":
        read(app)

listener = Atspi.EventListener.new(lambda event: heard.append(event.type))
for kind in ("object:", "window:", "focus:"):
    listener.register(kind)

end = time.monotonic() + seconds
context = GLib.MainContext.default()
while time.monotonic() < end:
    context.iteration(False)
    time.sleep(0.02)

print(len(heard))
