#!/usr/bin/python3
"""A Secret Service on the session bus whose prompts never complete, as when the
prompter went away: a store gets a prompt that answers Prompt and Dismiss but never
sends Completed. It holds no items, so a search answers at once with none. The name
of every call it receives goes to the standard output, one a line, after "ready"."""

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

SERVICE_PATH = '/org/freedesktop/secrets'
# libsecret stores into the default collection through the alias's path.
COLLECTION_PATH = SERVICE_PATH + '/aliases/default'
PROMPT_PATH = SERVICE_PATH + '/prompt/p1'
SERVICE = 'org.freedesktop.Secret.Service'


def received(name):
    print(name, flush=True)


class NotSupported(dbus.DBusException):
    _dbus_error_name = 'org.freedesktop.DBus.Error.NotSupported'


class Service(dbus.service.Object):
    @dbus.service.method(SERVICE, in_signature='sv', out_signature='vo')
    def OpenSession(self, algorithm, _input):
        received('OpenSession')
        # Only the plain transfer, to which libsecret falls back.
        if algorithm != 'plain':
            raise NotSupported('only plain')
        return dbus.String('', variant_level=1), dbus.ObjectPath(SERVICE_PATH + '/session/s1')

    @dbus.service.method(SERVICE, in_signature='a{ss}', out_signature='aoao')
    def SearchItems(self, _attributes):
        received('SearchItems')
        return dbus.Array([], signature='o'), dbus.Array([], signature='o')


class Collection(dbus.service.Object):
    @dbus.service.method('org.freedesktop.Secret.Collection', in_signature='a{sv}(oayays)b', out_signature='oo')
    def CreateItem(self, _properties, _secret, _replace):
        received('CreateItem')
        return dbus.ObjectPath('/'), dbus.ObjectPath(PROMPT_PATH)


class NeverCompletingPrompt(dbus.service.Object):
    @dbus.service.method('org.freedesktop.Secret.Prompt', in_signature='s')
    def Prompt(self, _window_id):
        received('Prompt')

    @dbus.service.method('org.freedesktop.Secret.Prompt')
    def Dismiss(self):
        received('Dismiss')


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    served = [Service(bus, SERVICE_PATH), Collection(bus, COLLECTION_PATH), NeverCompletingPrompt(bus, PROMPT_PATH)]
    name = dbus.service.BusName('org.freedesktop.secrets', bus, do_not_queue=True)
    received('ready')
    loop = GLib.MainLoop()
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, 15, loop.quit)
    loop.run()


if __name__ == '__main__':
    main()
