#!/usr/bin/python3
"""A desktop notification service for tests, on the session bus that DBUS_SESSION_BUS_ADDRESS
names: it owns org.freedesktop.Notifications, writes every Notify call as one JSON line to
the file given, and emits ActionInvoked for each line "invoke <id> <action>" on its standard
input. With a second argument "body-markup" it says that it reads bodies as markup. Prints
"ready" once it owns the name; ends when its standard input closes."""

import json
import os
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

NAME = 'org.freedesktop.Notifications'
PATH = '/org/freedesktop/Notifications'


class Notifications(dbus.service.Object):
    def __init__(self, bus, record, capabilities):
        super().__init__(bus, PATH)
        self.record = record
        self.capabilities = capabilities
        self.last_id = 0

    @dbus.service.method(NAME, in_signature='susssasa{sv}i', out_signature='u')
    def Notify(self, app, replaces_id, icon, summary, body, actions, hints, timeout):
        if replaces_id:
            shown = int(replaces_id)
        else:
            self.last_id += 1
            shown = self.last_id
        line = {'app': str(app), 'replaces_id': int(replaces_id), 'id': shown,
                'icon': str(icon), 'summary': str(summary), 'body': str(body),
                'actions': [str(a) for a in actions], 'timeout': int(timeout)}
        # Written before the answer goes out: whoever has the answer finds the line.
        with open(self.record, 'a', encoding='utf-8') as f:
            f.write(json.dumps(line) + '\n')
        return shown

    @dbus.service.method(NAME, in_signature='', out_signature='as')
    def GetCapabilities(self):
        return self.capabilities

    @dbus.service.method(NAME, in_signature='', out_signature='ssss')
    def GetServerInformation(self):
        return ('recorder', 'quillon tests', '1', '1.2')

    @dbus.service.method(NAME, in_signature='u', out_signature='')
    def CloseNotification(self, shown):
        pass

    @dbus.service.signal(NAME, signature='us')
    def ActionInvoked(self, shown, action):
        pass


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName(NAME, bus, do_not_queue=True)
    capabilities = ['actions', 'body'] + sys.argv[2:3]
    service = Notifications(bus, sys.argv[1], capabilities)
    loop = GLib.MainLoop()

    pending = b''

    # Read unbuffered: lines that came together must not wait in a buffer the watch cannot see.
    def command(fd, condition):
        nonlocal pending
        data = os.read(fd, 4096)
        if not data:
            loop.quit()
            return False
        pending += data
        while b'\n' in pending:
            line, pending = pending.split(b'\n', 1)
            words = line.decode().split()
            if len(words) == 3 and words[0] == 'invoke':
                service.ActionInvoked(dbus.UInt32(int(words[1])), words[2])
        return True

    GLib.io_add_watch(sys.stdin.fileno(), GLib.IO_IN | GLib.IO_HUP, command)
    print('ready', flush=True)
    loop.run()
    del name


if __name__ == '__main__':
    main()
