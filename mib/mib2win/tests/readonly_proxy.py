#!/usr/bin/python3
# A stand-in agent front for the tests: answers every SNMPv1 SET with readOnly(4), as agents of the
# time did for objects they serve read-only, and hands every other request to snmpd behind it.
#   readonly_proxy.py LISTEN_IP BACKEND_IP:PORT
import socket
import sys


def tlv(b, i):
    """The value's start and length of the BER field at i."""
    n = b[i + 1]
    i += 2
    if n & 0x80:
        k = n & 0x7F
        n = int.from_bytes(b[i:i + k], 'big')
        i += k
    return i, n


def refused(request):
    """The GetResponse to a SET request with error-status readOnly and error-index 1, or None."""
    b = bytearray(request)
    if len(b) < 2 or b[0] != 0x30:
        return None
    at, _ = tlv(b, 0)
    for _ in range(2):  # version, community
        v, n = tlv(b, at)
        at = v + n
    if b[at] != 0xA3:
        return None
    pdu = at
    at, _ = tlv(b, at)
    v, n = tlv(b, at)  # request-id
    at = v + n
    status, n = tlv(b, at)
    if n != 1:
        return None
    index, n = tlv(b, status + 1)
    if n != 1:
        return None
    b[pdu] = 0xA2
    b[status] = 4
    b[index] = 1
    return bytes(b)


def main():
    host, port = sys.argv[2].rsplit(':', 1)
    backend = (host, int(port))
    front = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    front.bind((sys.argv[1], 161))
    while True:
        request, peer = front.recvfrom(65535)
        try:
            answer = refused(request)
        except IndexError:
            continue
        if answer is None:
            with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
                s.settimeout(5)
                s.sendto(request, backend)
                try:
                    answer = s.recv(65535)
                except socket.timeout:
                    continue
        front.sendto(answer, peer)


main()
