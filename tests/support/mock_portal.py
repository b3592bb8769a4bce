'''A desktop portal offering only Inhibit, for the sleep tests (a python-dbusmock template).

Inhibit hands out a request object whose Close ends the inhibition, as the real portal does;
ListInhibitions on the mock interface tells the test what is held, as (flags, reason) pairs.
Like the real portal, it lets go of what a client held when the client leaves the bus.
'''
import dbus

from dbusmock import MOCK_IFACE

BUS_NAME = 'org.freedesktop.portal.Desktop'
MAIN_OBJ = '/org/freedesktop/portal/desktop'
MAIN_IFACE = 'org.freedesktop.portal.Inhibit'
SYSTEM_BUS = False


def load(mock, parameters):  # pylint: disable=unused-argument
    mock.inhibitions = {}
    mock.owners = {}
    mock.requests = 0

    def name_owner_changed(name, old_owner, new_owner):  # pylint: disable=unused-argument
        if new_owner == '':
            for path in [p for p, owner in mock.owners.items() if owner == name]:
                mock.inhibitions.pop(path, None)
                mock.owners.pop(path, None)

    mock.connection.add_signal_receiver(name_owner_changed, 'NameOwnerChanged',
                                        'org.freedesktop.DBus', 'org.freedesktop.DBus',
                                        '/org/freedesktop/DBus')


@dbus.service.method(MAIN_IFACE, in_signature='sua{sv}', out_signature='o', sender_keyword='sender')
def Inhibit(self, window, flags, options, sender):  # pylint: disable=unused-argument
    self.requests += 1
    path = '/org/freedesktop/portal/desktop/request/%s/kalmora%d' % (
        sender[1:].replace('.', '_'), self.requests)
    self.inhibitions[path] = (int(flags), str(options.get('reason', '')))
    self.owners[path] = str(sender)
    self.AddObject(path, 'org.freedesktop.portal.Request', {}, [
        ('Close', '', '', 'objects["%s"].inhibitions.pop("%s", None)' % (MAIN_OBJ, path)),
    ])
    return dbus.ObjectPath(path)


@dbus.service.method(MOCK_IFACE, in_signature='', out_signature='a(us)')
def ListInhibitions(self):
    return [dbus.Struct(held, signature='us') for held in self.inhibitions.values()]
