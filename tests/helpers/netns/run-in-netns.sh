#!/bin/sh
# Runs a Windows test program under Wine inside a network namespace of its own, so that the
# program sees one Ethernet adapter that the test made and nothing of this machine's network:
#   - a new network and mount namespace (unshare -n -m) with only its loopback;
#   - a veth pair whose other end lives in a peer namespace (ip netns add), 192.0.2.2/24 here and
#     192.0.2.1/24 there (a documentation network), with a default route through the peer;
#   - a resolv.conf of the test's own bound over /etc/resolv.conf (DNS 192.0.2.53, 198.51.100.53);
#   - a Wine prefix of its own whose wineserver starts inside the namespace: Wine reads the
#     adapter list in a process of the prefix's server, and a server started outside would show
#     the program this machine's adapters.
# The program learns the adapter from QZ_NETNS_* variables. Nothing is sent by the script, and a
# packet the program sent could reach no further than the peer namespace, which answers nothing.
#
#   run-in-netns.sh <wine prefix> <program> [arguments...]
#
# Needs root (CI runs as root); without it the script says so and exits with 77 (skipped).
set -u

SKIP=77
if [ "$(id -u)" != 0 ]; then
  echo "SKIPPED: not root, so no network namespace can be made for the adapter test."
  exit $SKIP
fi
for tool in ip unshare mount; do
  if ! command -v $tool >/dev/null 2>&1; then
    echo "SKIPPED: '$tool' is missing (tools/setup installs iproute2)."
    exit $SKIP
  fi
done

if [ "${1:-}" = "--inside" ]; then
  # Inside the new namespaces: the adapter, its route, its resolv.conf, then the program.
  shift
  peer=$1 prefix=$2
  shift 2
  set -e
  ip link set lo up
  ip link add qzveth0 type veth peer name qzveth1 netns "$peer"
  ip addr add 192.0.2.2/24 dev qzveth0
  ip link set qzveth0 up
  ip -n "$peer" link set lo up
  ip -n "$peer" addr add 192.0.2.1/24 dev qzveth1
  ip -n "$peer" link set qzveth1 up
  ip route add default via 192.0.2.1
  # This namespace's own view of its interfaces.
  mount -t sysfs sysfs /sys
  resolv=$(mktemp)
  printf 'nameserver 192.0.2.53\nnameserver  198.51.100.53 \n' >"$resolv"
  mount --bind "$resolv" /etc/resolv.conf
  set +e

  export WINEPREFIX="$prefix"
  # A server of this prefix started outside would show the program the machine's adapters.
  "$WINESERVER" -k 2>/dev/null
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Creating the Wine prefix of the namespace tests in $WINEPREFIX"
    "$WINE" wineboot -i >/dev/null 2>&1
    "$WINESERVER" -w
  fi
  export QZ_NETNS_ADAPTER=qzveth0
  QZ_NETNS_MAC=$(cat /sys/class/net/qzveth0/address)
  export QZ_NETNS_MAC
  echo "Namespace adapter qzveth0 ($QZ_NETNS_MAC) 192.0.2.2/24, gateway 192.0.2.1, DNS from $resolv"
  "$WINE" "$@"
  status=$?
  "$WINESERVER" -k 2>/dev/null
  rm -f "$resolv"
  exit $status
fi

prefix=$1
shift
: "${WINE:=/usr/lib/wine/wine64}"
: "${WINESERVER:=/usr/lib/wine/wineserver}"
export WINE WINESERVER
peer="qznetns-peer-$$"
if ! ip netns add "$peer"; then
  echo "FAILED: no peer network namespace could be made although running as root."
  exit 1
fi
trap 'ip netns del "$peer" 2>/dev/null' EXIT INT TERM
unshare -n -m sh "$0" --inside "$peer" "$prefix" "$@"
