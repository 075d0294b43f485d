'''A StatusNotifierWatcher on the session bus, as KDE Plasma runs it, for the
tests of the tray icon: items register with their bus name, a host is
registered unless the parameter "host" is False, and an item whose name goes
away leaves the list.'''

import dbus

BUS_NAME = 'org.kde.StatusNotifierWatcher'
MAIN_OBJ = '/StatusNotifierWatcher'
MAIN_IFACE = 'org.kde.StatusNotifierWatcher'
SYSTEM_BUS = False


def load(mock, parameters):
    mock.AddProperties(MAIN_IFACE, {
        'RegisteredStatusNotifierItems': dbus.Array([], signature='s'),
        'IsStatusNotifierHostRegistered': dbus.Boolean(parameters.get('host', True)),
        'ProtocolVersion': dbus.Int32(0),
    })
    mock.AddMethods(MAIN_IFACE, [
        ('RegisterStatusNotifierItem', 's', '',
         'items = self.Get("%s", "RegisteredStatusNotifierItems")\n'
         'if args[0] not in items:\n'
         '    items.append(args[0])\n'
         '    self.Set("%s", "RegisteredStatusNotifierItems", items)\n'
         'self.EmitSignal("%s", "StatusNotifierItemRegistered", "s", [args[0]])\n'
         % (MAIN_IFACE, MAIN_IFACE, MAIN_IFACE)),
        ('RegisterStatusNotifierHost', 's', '',
         'self.Set("%s", "IsStatusNotifierHostRegistered", True)' % MAIN_IFACE),
    ])

    def name_owner_changed(name, old, new):
        if new:
            return
        items = mock.Get(MAIN_IFACE, 'RegisteredStatusNotifierItems')
        if name in items:
            items.remove(name)
            mock.Set(MAIN_IFACE, 'RegisteredStatusNotifierItems', items)
            mock.EmitSignal(MAIN_IFACE, 'StatusNotifierItemUnregistered', 's', [name])

    mock.connection.add_signal_receiver(name_owner_changed, signal_name='NameOwnerChanged',
                                        dbus_interface='org.freedesktop.DBus')
