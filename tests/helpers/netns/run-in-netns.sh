#!/bin/sh
# Runs a Windows test program under Wine inside a network namespace of its own, so that the
# program sees one Ethernet adapter that the test made and nothing of this machine's network:
#   - a new network and mount namespace (unshare -n -m) with only its loopback;
#   - a veth pair whose other end lives in a peer namespace (ip netns add), 192.0.2.2/24 here and
#     192.0.2.1/24 there (a documentation network), with a default route through the peer;
#   - a resolv.conf of the test's own bound over /etc/resolv.conf;
#   - a Wine prefix of its own whose wineserver starts inside the namespace: Wine reads the
#     adapter list in a process of the prefix's server, and a server started outside would show
#     the program this machine's adapters.
# The program learns the adapter from QZ_NETNS_* variables. Nothing is sent by the script, and a
# packet the program sent could reach no further than the peer namespace, which forwards nothing.
#
#   run-in-netns.sh [--shape <shape>] [--display] <wine prefix> <program> [arguments...]
#
# Shapes (QZ_NETNS_SHAPE):
#   adapter         the peer holds 192.0.2.1 only; DNS 192.0.2.53 and 198.51.100.53, which nobody
#                   holds (the default)
#   pass            the peer holds the gateway 192.0.2.1 and the DNS server 192.0.2.53: every echo
#                   of the network test is answered
#   silent-gateway  as pass, but the default route goes through 192.0.2.77, which nobody holds
#   no-link         as pass, with both ends of the pair down: no link, and no route (Wine gives
#                   the gateway 0.0.0.0)
#   dns-fail        as pass, but the DNS server named is 192.0.2.99, which nobody holds
#   many            as pass, with seven veth adapters Virtual0 to Virtual6 (no address) before
#                   qzveth0 and a second wired adapter after it, qzveth2 198.51.100.2/24, whose
#                   peer end has no address and which has no gateway: nine adapter records, two
#                   of them wired ports (QZ_NETNS_ADAPTERS and QZ_NETNS_MACS list them in order)
#   none            no adapter at all, only the loopback
# --display starts an Xvfb display of its own inside the namespace for the program's windows
# (Wine's desktop process starts with the first program there and must see it).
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
  peer=$1 prefix=$2 shape=$3 display=$4
  shift 4
  set -e
  ip link set lo up
  gateway=192.0.2.1
  case $shape in
    adapter) dns="192.0.2.53 198.51.100.53" ;;
    dns-fail) dns=192.0.2.99 ;;
    *) dns=192.0.2.53 ;;
  esac
  [ "$shape" = silent-gateway ] && gateway=192.0.2.77
  if [ "$shape" = many ]; then
    # Made first, so that they come first in the adapter list.
    for k in 0 1 2 3 4 5 6; do
      ip link add Virtual$k type veth peer name qzvirt$k netns "$peer"
      ip link set Virtual$k up
    done
  fi
  if [ "$shape" != none ]; then
    ip link add qzveth0 type veth peer name qzveth1 netns "$peer"
    ip addr add 192.0.2.2/24 dev qzveth0
    ip link set qzveth0 up
    ip -n "$peer" link set lo up
    ip -n "$peer" addr add 192.0.2.1/24 dev qzveth1
    [ "$shape" = adapter ] || ip -n "$peer" addr add 192.0.2.53/24 dev qzveth1
    ip -n "$peer" link set qzveth1 up
    ip route add default via "$gateway"
    if [ "$shape" = many ]; then
      ip link add qzveth2 type veth peer name qzveth3 netns "$peer"
      ip addr add 198.51.100.2/24 dev qzveth2
      ip link set qzveth2 up
      ip -n "$peer" link set qzveth3 up
    fi
    if [ "$shape" = no-link ]; then
      # No carrier from the peer; Wine's interface table goes by this end's state alone (it shows
      # a link whatever the carrier), so this end goes down too, and the route through it with it.
      ip -n "$peer" link set qzveth1 down
      ip link set qzveth0 down
      gateway=0.0.0.0
    fi
  fi
  # This namespace's own view of its interfaces.
  mount -t sysfs sysfs /sys
  resolv=$(mktemp)
  for server in $dns; do printf 'nameserver  %s \n' "$server"; done >"$resolv"
  printf 'options timeout:1 attempts:1\n' >>"$resolv"
  mount --bind "$resolv" /etc/resolv.conf
  set +e

  xvfb=""
  if [ "$display" = 1 ]; then
    fifo=$(mktemp -u)
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
    xvfb=$!
    number=""
    read -r number <"$fifo"
    rm -f "$fifo"
    if [ -z "$number" ]; then
      echo "FAILED: no Xvfb display inside the namespace."
      kill "$xvfb" 2>/dev/null
      exit 1
    fi
    export DISPLAY=":$number"
  fi

  export WINEPREFIX="$prefix"
  # A server of this prefix started outside would show the program the machine's adapters.
  "$WINESERVER" -k 2>/dev/null
  "$WINESERVER" -w 2>/dev/null
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Creating the Wine prefix of the namespace tests in $WINEPREFIX"
    "$WINE" wineboot -i >/dev/null 2>&1
    "$WINESERVER" -w
  fi
  "$WINESERVER" -p
  # Wine's background processes start with the first program; start them here, away from the
  # program's output pipes, which they would otherwise keep open.
  "$WINE" cmd /c exit >/dev/null 2>&1 </dev/null

  export QZ_NETNS_SHAPE="$shape"
  if [ "$shape" != none ]; then
    export QZ_NETNS_ADAPTER=qzveth0
    QZ_NETNS_MAC=$(cat /sys/class/net/qzveth0/address)
    export QZ_NETNS_MAC QZ_NETNS_GATEWAY="$gateway" QZ_NETNS_DNS="$dns"
    names=qzveth0
    [ "$shape" = many ] && names="Virtual0 Virtual1 Virtual2 Virtual3 Virtual4 Virtual5 Virtual6 qzveth0 qzveth2"
    macs=""
    for name in $names; do macs="$macs${macs:+ }$(cat /sys/class/net/$name/address)"; done
    export QZ_NETNS_ADAPTERS="$names" QZ_NETNS_MACS="$macs"
    echo "Namespace '$shape': adapter qzveth0 ($QZ_NETNS_MAC) 192.0.2.2/24, gateway $gateway, DNS $dns"
    [ "$shape" = many ] && echo "Adapters in order: $QZ_NETNS_ADAPTERS"
  else
    echo "Namespace '$shape': no adapter"
  fi
  "$WINE" "$@"
  status=$?
  "$WINESERVER" -k 2>/dev/null
  "$WINESERVER" -w 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -f "$resolv"
  exit $status
fi

shape=adapter
display=0
while :; do
  case "${1:-}" in
    --shape) shape=$2; shift 2 ;;
    --display) display=1; shift ;;
    *) break ;;
  esac
done
case $shape in
  adapter | pass | silent-gateway | no-link | dns-fail | many | none) ;;
  *) echo "FAILED: unknown shape '$shape'"; exit 1 ;;
esac
prefix=$1
shift
: "${WINE:=/usr/lib/wine/wine64}"
: "${WINESERVER:=/usr/lib/wine/wineserver}"
export WINE WINESERVER
# The peer namespace is the only name this script makes outside its own namespaces; QZ_NETNS_TAG
# marks it for whoever runs the tests (the process id keeps it apart from other runs).
peer="${QZ_NETNS_TAG:-qznetns}-peer-$$"
if ! ip netns add "$peer"; then
  echo "FAILED: no peer network namespace could be made although running as root."
  exit 1
fi
trap 'ip netns del "$peer" 2>/dev/null' EXIT INT TERM
unshare -n -m sh "$0" --inside "$peer" "$prefix" "$shape" "$display" "$@"
