#!/usr/bin/python3
# Writable ipRouteTable and ipNetToMediaTable for snmpd, passed each column (`pass -p 1 ENTRY.N`,
# ahead of snmpd's own read-only tables): the rows are the namespace's routes (main table) and ARP
# entries, with the columns net-snmp serves, and SETs change them with `ip route` and `ip neigh`.
#   -g OID / -n OID          prints the OID, its type and value (nothing when there is none)
#   -s OID TYPE VALUE        prints nothing when done, else the SNMP error
import ipaddress
import os
import subprocess
import sys


def ifindex(dev):
    with open('/sys/class/net/%s/ifindex' % dev) as f:
        return int(f.read())


def device(index):
    for dev in os.listdir('/sys/class/net'):
        if ifindex(dev) == index:
            return dev
    return None


def ip(*args):
    return subprocess.run(['ip'] + list(args), capture_output=True, text=True)


def done(result):
    return '' if result.returncode == 0 else 'wrong-value'


class Routes:
    ENTRY = [1, 3, 6, 1, 2, 1, 4, 21, 1]
    COLUMNS = [1, 2, 3, 7, 8, 9, 11, 13]
    KEY = 4

    @staticmethod
    def rows():
        rows = {}
        for line in ip('-4', '-o', 'route', 'show', 'table', 'main').stdout.splitlines():
            w = line.split()
            if 'dev' not in w:
                continue
            net = ipaddress.ip_network('0.0.0.0/0' if w[0] == 'default' else w[0])
            dev = w[w.index('dev') + 1]
            rows[tuple(net.network_address.packed)] = {
                'net': net, 'dev': dev, 'index': ifindex(dev), 'via': w[w.index('via') + 1] if 'via' in w else None}
        return rows

    @staticmethod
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

    @staticmethod
    def replace(r, via, dev):
        return done(ip('route', 'replace', str(r['net']), *(['via', via] if via else []), 'dev', dev))

    @classmethod
    def set(cls, column, r, kind, v):
        if column == 7:
            return cls.replace(r, None if v == '0.0.0.0' else v, r['dev'])
        if column == 2:
            dev = device(int(v))
            if dev is None:
                return 'wrong-value'
            return '' if dev == r['dev'] else cls.replace(r, r['via'], dev)
        if column == 8:
            if int(v) == 2:
                return done(ip('route', 'del', str(r['net'])))
            return '' if int(v) == cls.value(8, r)[1] else 'wrong-value'
        return 'not-writable'


class NetToMedia:
    ENTRY = [1, 3, 6, 1, 2, 1, 4, 22, 1]
    COLUMNS = [1, 2, 3, 4]
    KEY = 5
    NUD = {3: 'reachable', 4: 'permanent'}

    @staticmethod
    def rows():
        rows = {}
        for line in ip('-4', 'neigh', 'show').stdout.splitlines():
            w = line.split()
            if 'lladdr' not in w or 'dev' not in w:
                continue
            dev = w[w.index('dev') + 1]
            address = ipaddress.ip_address(w[0])
            rows[(ifindex(dev),) + tuple(address.packed)] = {
                'ip': str(address), 'dev': dev, 'index': ifindex(dev), 'mac': w[w.index('lladdr') + 1],
                'type': 4 if 'PERMANENT' in w else 3}
        return rows

    @staticmethod
    def value(column, r):
        return {
            1: ('integer', r['index']),
            2: ('octet', r['mac'].replace(':', ' ')),
            3: ('ipaddress', r['ip']),
            4: ('integer', r['type']),
        }[column]

    @classmethod
    def put(cls, address, mac, r, kind):
        return done(ip('neigh', 'replace', address, 'lladdr', mac, 'dev', r['dev'], 'nud', cls.NUD[kind]))

    @classmethod
    def set(cls, column, r, kind, v):
        if column == 2:
            octets = v.split() if kind == 'octet' else ['%02x' % ord(c) for c in v]
            if len(octets) != 6:
                return 'wrong-length'
            return cls.put(r['ip'], ':'.join(octets), r, r['type'])
        if column == 3:
            if ip('neigh', 'del', r['ip'], 'dev', r['dev']).returncode != 0:
                return 'wrong-value'
            return cls.put(v, r['mac'], r, r['type'])
        if column == 4:
            t = int(v)
            if t == 2:
                return done(ip('neigh', 'del', r['ip'], 'dev', r['dev']))
            return cls.put(r['ip'], r['mac'], r, t) if t in cls.NUD else 'wrong-value'
        return 'not-writable'


def parse(oid):
    return [int(p) for p in oid.strip('.').split('.')]


def show(table, column, key, r):
    kind, v = table.value(column, r)
    print('.' + '.'.join(str(p) for p in table.ENTRY + [column] + list(key)))
    print(kind)
    print(v)


def main():
    op, oid = sys.argv[1], parse(sys.argv[2])
    table = next(t for t in (Routes, NetToMedia) if oid[:len(t.ENTRY)] == t.ENTRY)
    n = len(table.ENTRY)
    column, key = (oid[n], tuple(oid[n + 1:])) if len(oid) > n else (None, ())
    rows = table.rows()
    if op == '-g':
        if column in table.COLUMNS and key in rows:
            show(table, column, key, rows[key])
    elif op == '-n':
        # Within the column asked (snmpd registers each column and moves to the next itself).
        after = [(c, k) for c in table.COLUMNS for k in sorted(rows)
                 if (column is None or c == column) and table.ENTRY + [c] + list(k) > oid]
        if after:
            c, k = min(after, key=lambda ck: table.ENTRY + [ck[0]] + list(ck[1]))
            show(table, c, k, rows[k])
    elif op == '-s':
        if len(key) != table.KEY or key not in rows:
            print('not-writable')
            return
        answer = table.set(column, rows[key], sys.argv[3], sys.argv[4])
        if answer:
            print(answer)


main()
