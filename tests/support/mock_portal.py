'''A desktop portal offering only Inhibit, for the sleep tests (a python-dbusmock template).

Inhibit hands out a request object whose Close ends the inhibition, as the real portal does;
ListInhibitions on the mock interface tells the test what is held, as (flags, reason) pairs.
'''
import dbus

from dbusmock import MOCK_IFACE

BUS_NAME = 'org.freedesktop.portal.Desktop'
MAIN_OBJ = '/org/freedesktop/portal/desktop'
MAIN_IFACE = 'org.freedesktop.portal.Inhibit'
SYSTEM_BUS = False


def load(mock, parameters):  # pylint: disable=unused-argument
    mock.inhibitions = {}
    mock.requests = 0


@dbus.service.method(MAIN_IFACE, in_signature='sua{sv}', out_signature='o', sender_keyword='sender')
def Inhibit(self, window, flags, options, sender):  # pylint: disable=unused-argument
    self.requests += 1
    path = '/org/freedesktop/portal/desktop/request/%s/kalmora%d' % (
        sender[1:].replace('.', '_'), self.requests)
    self.inhibitions[path] = (int(flags), str(options.get('reason', '')))
    self.AddObject(path, 'org.freedesktop.portal.Request', {}, [
        ('Close', '', '', 'objects["%s"].inhibitions.pop("%s", None)' % (MAIN_OBJ, path)),
    ])
    return dbus.ObjectPath(path)


@dbus.service.method(MOCK_IFACE, in_signature='', out_signature='a(us)')
def ListInhibitions(self):
    return [dbus.Struct(held, signature='us') for held in self.inhibitions.values()]
