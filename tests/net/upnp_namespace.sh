#!/bin/sh
# Runs a command inside a network namespace of its own (started as `unshare -rn sh THIS ...`)
# that holds a LAN on a veth pair and, unless the first argument is "bare", a miniupnpd
# gateway listening there. Nothing in the namespace can reach outside it, so the search
# multicast and every mapping stay inside. miniupnpd only maps for an outside address it
# takes for public, so the gateway's outside veth gets one; it exists only in here.
#   unshare -rn sh upnp_namespace.sh gateway|bare WORKDIR COMMAND...
set -e
mode=$1
work=$2
shift 2

ip link set lo up
ip link add wan0 type veth peer name wan1
ip link add lan0 type veth peer name lan1
ip addr add 1.1.1.2/24 dev wan0
ip addr add 192.0.2.1/24 dev lan0
for link in wan0 wan1 lan0 lan1; do ip link set "$link" up; done
ip route add 239.0.0.0/8 dev lan0

gateway=
if [ "$mode" = gateway ]; then
  cat > "$work/rules.nft" <<'RULES'
table inet filter {
    chain forward {
        type filter hook forward priority 0; policy drop;
        jump miniupnpd
    }
    chain miniupnpd {
    }
    chain prerouting {
        type nat hook prerouting priority -100; policy accept;
        jump prerouting_miniupnpd
    }
    chain postrouting {
        type nat hook postrouting priority 100; policy accept;
        jump postrouting_miniupnpd
    }
    chain prerouting_miniupnpd {
    }
    chain postrouting_miniupnpd {
    }
}
RULES
  nft -f "$work/rules.nft"
  cat > "$work/miniupnpd.conf" <<CONF
ext_ifname=wan0
listening_ip=lan0
http_port=5000
enable_natpmp=no
enable_upnp=yes
secure_mode=yes
system_uptime=yes
uuid=6f1e5b70-b32f-444a-b4fb-76ff5af33cb9
lease_file=$work/upnp.leases
upnp_table_name=filter
upnp_nat_table_name=filter
allow 1024-65535 192.0.2.0/24 1024-65535
deny 0-65535 0.0.0.0/0 0-65535
CONF
  miniupnpd -d -f "$work/miniupnpd.conf" -P "$work/miniupnpd.pid" > "$work/miniupnpd.log" 2>&1 &
  gateway=$!
  # Ready once its description is served.
  tries=0
  until python3 -c "import socket; socket.create_connection(('192.0.2.1', 5000), 0.2)" 2>/dev/null; do
    tries=$((tries + 1))
    [ $tries -gt 100 ] && { cat "$work/miniupnpd.log"; exit 2; }
    sleep 0.05
  done
fi

status=0
"$@" || status=$?
[ -n "$gateway" ] && kill "$gateway" 2>/dev/null && wait "$gateway" 2>/dev/null
exit $status
