# Sourced: the configuration of a private session bus that starts no service of the
# machine's (a portal, an accessibility bus): only what a test or script starts itself.
#   kalmora_private_bus_conf ADDRESS > FILE

kalmora_private_bus_conf() {
    cat <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>$1</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
}
