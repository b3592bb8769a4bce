'''Plasma's notification server as far as inhibitions go, for the quiet tests (a python-dbusmock
template).

Inhibit hands out a cookie that UnInhibit takes back, as Plasma's server does; ListInhibitions
on the mock interface tells the test what is held, as (desktop entry, reason) pairs.
'''
import dbus

from dbusmock import MOCK_IFACE

BUS_NAME = 'org.freedesktop.Notifications'
MAIN_OBJ = '/org/freedesktop/Notifications'
MAIN_IFACE = 'org.freedesktop.Notifications'
SYSTEM_BUS = False


def load(mock, parameters):  # pylint: disable=unused-argument
    mock.inhibitions = {}
    mock.cookies = 0
    mock.AddMethod(MAIN_IFACE, 'GetServerInformation', '', 'ssss', 'ret = ("Plasma", "KDE", "5", "1.2")')


@dbus.service.method(MAIN_IFACE, in_signature='ssa{sv}', out_signature='u')
def Inhibit(self, desktop_entry, reason, hints):  # pylint: disable=unused-argument
    self.cookies += 1
    self.inhibitions[self.cookies] = (str(desktop_entry), str(reason))
    return dbus.UInt32(self.cookies)


@dbus.service.method(MAIN_IFACE, in_signature='u', out_signature='')
def UnInhibit(self, cookie):
    self.inhibitions.pop(int(cookie), None)


@dbus.service.method(MOCK_IFACE, in_signature='', out_signature='a(ss)')
def ListInhibitions(self):
    return [dbus.Struct(held, signature='ss') for held in self.inhibitions.values()]
