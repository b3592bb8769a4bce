'''The session bus's accessibility launcher, for the bus fault tests (a python-dbusmock template).

It says accessibility is on and hands out the accessibility bus address it was given
(parameters: {"address": ...}), which the test may point at a bus that never answers.
'''
import dbus

BUS_NAME = 'org.a11y.Bus'
MAIN_OBJ = '/org/a11y/bus'
MAIN_IFACE = 'org.a11y.Bus'
SYSTEM_BUS = False


def load(mock, parameters):
    mock.AddMethods(MAIN_IFACE, [('GetAddress', '', 's', 'ret = %r' % parameters['address'])])
    mock.AddProperties('org.a11y.Status', {'IsEnabled': dbus.Boolean(True),
                                           'ScreenReaderEnabled': dbus.Boolean(True)})
