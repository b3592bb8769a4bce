'''A systemd user instance as far as the reminder's units go, for the reminder tests (a
python-dbusmock template).

It reads units only from the folders it is given (the test asks `systemd-analyze --user
unit-paths` for the ones a real instance with its environment reads), and only when told to
Reload: LoadUnit then says "not-found", and RestartUnit fails, for a unit it never read, as
systemd does. Parameters: 'unit-paths' (a list of folders) and 'refuse' (a method that answers
with an access-denied error, as a manager that refuses the caller does).
'''
import os

import dbus

from dbusmock import mockobject

BUS_NAME = 'org.freedesktop.systemd1'
MAIN_OBJ = '/org/freedesktop/systemd1'
MAIN_IFACE = 'org.freedesktop.systemd1.Manager'
UNIT_IFACE = 'org.freedesktop.systemd1.Unit'
SYSTEM_BUS = False


def unit_path(name):
    return MAIN_OBJ + '/unit/' + ''.join(c if c.isalnum() else '_%02x' % ord(c) for c in name)


def load(mock, parameters):
    mock.unit_paths = [str(p) for p in parameters.get('unit-paths', [])]
    mock.refuse = str(parameters.get('refuse', ''))
    mock.fragments = {}
    mock.jobs = 0

    def refuse_if_told(self, method):
        if self.refuse == method:
            raise dbus.exceptions.DBusException('Access denied', name='org.freedesktop.DBus.Error.AccessDenied')

    def reload(self):
        refuse_if_told(self, 'Reload')
        self.fragments = {}
        for folder in reversed(self.unit_paths):
            if os.path.isdir(folder):
                for name in os.listdir(folder):
                    if os.path.isfile(os.path.join(folder, name)):
                        self.fragments[name] = os.path.join(folder, name)

    def load_unit(self, name):
        refuse_if_told(self, 'LoadUnit')
        path = unit_path(name)
        props = {'Id': dbus.String(name),
                 'LoadState': dbus.String('loaded' if name in self.fragments else 'not-found'),
                 'FragmentPath': dbus.String(self.fragments.get(name, '')),
                 'ActiveState': dbus.String('inactive')}
        if path in mockobject.objects:
            mockobject.objects[path].props[UNIT_IFACE].update(props)
        else:
            self.AddObject(path, UNIT_IFACE, props, [])
        return dbus.ObjectPath(path)

    def job(self, method, name):
        refuse_if_told(self, method)
        if method != 'StopUnit' and name not in self.fragments:
            raise dbus.exceptions.DBusException(f'Unit {name} not found.', name='org.freedesktop.systemd1.NoSuchUnit')
        self.jobs += 1
        return dbus.ObjectPath(f'{MAIN_OBJ}/job/{self.jobs}')

    mock.AddMethod(MAIN_IFACE, 'Reload', '', '', reload)
    mock.AddMethod(MAIN_IFACE, 'LoadUnit', 's', 'o', load_unit)
    mock.AddMethod(MAIN_IFACE, 'RestartUnit', 'ss', 'o', lambda self, name, mode: job(self, 'RestartUnit', name))
    mock.AddMethod(MAIN_IFACE, 'StopUnit', 'ss', 'o', lambda self, name, mode: job(self, 'StopUnit', name))
