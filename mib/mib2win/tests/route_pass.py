#!/usr/bin/python3
# A writable ipRouteTable for snmpd, passed each column (`pass -p 1 .1.3.6.1.2.1.4.21.1.N`, ahead of
# snmpd's own read-only table): the rows are the routes of the namespace's main table (the columns
# net-snmp serves), and SETs of a route's next hop, interface or type change the route with `ip route`.
#   -g OID / -n OID          prints the OID, its type and value (nothing when there is none)
#   -s OID TYPE VALUE        prints nothing when done, else the SNMP error
import ipaddress
import os
import subprocess
import sys

ENTRY = [1, 3, 6, 1, 2, 1, 4, 21, 1]
COLUMNS = [1, 2, 3, 7, 8, 9, 11, 13]


def ifindex(dev):
    with open('/sys/class/net/%s/ifindex' % dev) as f:
        return int(f.read())


def device(index):
    for dev in os.listdir('/sys/class/net'):
        if ifindex(dev) == index:
            return dev
    return None


def routes():
    out = subprocess.run(['ip', '-4', '-o', 'route', 'show', 'table', 'main'], capture_output=True, text=True).stdout
    rows = {}
    for line in out.splitlines():
        w = line.split()
        if 'dev' not in w:
            continue
        net = ipaddress.ip_network('0.0.0.0/0' if w[0] == 'default' else w[0])
        dev = w[w.index('dev') + 1]
        rows[tuple(net.network_address.packed)] = {
            'net': net, 'dev': dev, 'index': ifindex(dev), 'via': w[w.index('via') + 1] if 'via' in w else None}
    return rows


def value(column, r):
    return {
        1: ('ipaddress', str(r['net'].network_address)),
        2: ('integer', r['index']),
        3: ('integer', 0),
        7: ('ipaddress', r['via'] or '0.0.0.0'),
        8: ('integer', 4 if r['via'] else 3),
        9: ('integer', 2),
        11: ('ipaddress', str(r['net'].netmask)),
        13: ('objectid', '.0.0'),
    }[column]


def instance(oid):
    parts = [int(p) for p in oid.strip('.').split('.')]
    if parts[:len(ENTRY)] != ENTRY or len(parts) != len(ENTRY) + 5:
        return None, None
    return parts[len(ENTRY)], tuple(parts[len(ENTRY) + 1:])


def show(column, key, r):
    kind, v = value(column, r)
    print('.' + '.'.join(str(p) for p in ENTRY + [column] + list(key)))
    print(kind)
    print(v)


def replace(r, via, dev):
    args = ['ip', 'route', 'replace', str(r['net'])] + (['via', via] if via else []) + ['dev', dev]
    return subprocess.run(args, capture_output=True).returncode == 0


def set_value(column, r, v):
    if column == 7:
        hop = None if v == '0.0.0.0' else v
        return '' if replace(r, hop, r['dev']) else 'wrong-value'
    if column == 2:
        dev = device(int(v))
        if dev is None:
            return 'wrong-value'
        return '' if dev == r['dev'] or replace(r, r['via'], dev) else 'wrong-value'
    if column == 8:
        t = int(v)
        if t == 2:
            return '' if subprocess.run(['ip', 'route', 'del', str(r['net'])]).returncode == 0 else 'wrong-value'
        return '' if t == value(8, r)[1] else 'wrong-value'
    return 'not-writable'


def main():
    op, oid = sys.argv[1], sys.argv[2]
    rows = routes()
    if op == '-g':
        column, key = instance(oid)
        if column in COLUMNS and key in rows:
            show(column, key, rows[key])
    elif op == '-n':
        # Within the column asked (snmpd registers each column and moves to the next itself).
        want = [int(p) for p in oid.strip('.').split('.')]
        asked = want[len(ENTRY)] if len(want) > len(ENTRY) else None
        after = [(c, k) for c in COLUMNS for k in sorted(rows)
                 if (asked is None or c == asked) and ENTRY + [c] + list(k) > want]
        if after:
            column, key = min(after, key=lambda ck: ENTRY + [ck[0]] + list(ck[1]))
            show(column, key, rows[key])
    elif op == '-s':
        column, key = instance(oid)
        if key not in rows:
            print('not-writable')
            return
        answer = set_value(column, rows[key], sys.argv[4])
        if answer:
            print(answer)


main()
