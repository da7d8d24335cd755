#!/usr/bin/python3
"""Does an action of an accessible object over AT-SPI, as a screen reader or
voice control does: finds the accessibility bus through the session bus, the
application through the registry, the action by its name, and calls it.

usage: atspi-action.py OBJECT-PATH ACTION-NAME
Prints the action's answer ("True" or "False"); exits 1, saying why, when the
application, the object or the action is not found within 20 seconds."""
import sys
import time

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

ACCESSIBLE = "org.a11y.atspi.Accessible"
ACTION = "org.a11y.atspi.Action"


def call(bus, name, path, interface, method, arguments=None):
    return bus.call_sync(name, path, interface, method, arguments, None,
                         Gio.DBusCallFlags.NONE, 10000, None).unpack()


def main(path, wanted):
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    (address,) = call(session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                      "GetAddress")
    bus = Gio.DBusConnection.new_for_address_sync(
        address,
        Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
        | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
    # The application is there once it has embedded itself in the registry's
    # desktop; the registry reports it among its children.
    give_up = time.monotonic() + 20
    while True:
        (children,) = call(bus, "org.a11y.atspi.Registry",
                           "/org/a11y/atspi/accessible/root", ACCESSIBLE,
                           "GetChildren")
        if children:
            break
        if time.monotonic() > give_up:
            sys.exit("atspi-action.py: no application on the accessibility bus")
        time.sleep(0.05)
    if len(children) != 1:
        sys.exit("atspi-action.py: more than one application on the bus")
    application = children[0][0]
    (actions,) = call(bus, application, path, ACTION, "GetActions")
    names = [name for name, _description, _keys in actions]
    if wanted not in names:
        sys.exit("atspi-action.py: no action %r among %r" % (wanted, names))
    (done,) = call(bus, application, path, ACTION, "DoAction",
                   GLib.Variant("(i)", (names.index(wanted),)))
    print(done)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
