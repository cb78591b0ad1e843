#!/usr/bin/env python3
"""TFTP and BootP datagrams crafted with scapy, sent to the suite from a network namespace.

  stray SERVER FILE            a transfer, a stray ACK from another port, then the transfer goes on
  silent SERVER FILE LOG       a transfer whose client never acknowledges: every datagram is logged
  bootp DEV SERVER CHADDR [--relay GIADDR] [--size N] [--wait S]
                               one BootP request; prints the reply's fields, or "none"
  fake DEV SERVER MAC IP FILE  a read request from a station faking MAC and IP; prints what the suite
                               sent that station within 5 s ("data BLOCK", "error CODE", "arp" for an
                               ARP request for IP), or "none"
"""
import socket
import sys
import time

from scapy.layers.dhcp import BOOTP
from scapy.layers.tftp import TFTP, TFTP_ACK, TFTP_RRQ


def rrq(name):
    return bytes(TFTP(op=1) / TFTP_RRQ(filename=name.encode(), mode=b"octet"))


def ack(block):
    return bytes(TFTP(op=4) / TFTP_ACK(block=block))


def opcode_block(data):
    return int.from_bytes(data[0:2], "big"), int.from_bytes(data[2:4], "big")


def udp_socket(timeout):
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind(("0.0.0.0", 0))
    s.settimeout(timeout)
    return s


def stray(server, name):
    client, other = udp_socket(10), udp_socket(10)
    client.sendto(rrq(name), (server, 69))
    data, (_, port) = client.recvfrom(600)
    if opcode_block(data) != (3, 1):
        return "no first block"
    other.sendto(ack(1), (server, port))
    answer, _ = other.recvfrom(600)
    if opcode_block(answer) != (5, 5):
        return "stray not answered with ERROR 5: %r" % answer
    client.sendto(ack(1), (server, port))
    data, _ = client.recvfrom(600)
    if opcode_block(data) != (3, 2):
        return "transfer did not go on: %r" % data[:4]
    client.sendto(ack(2), (server, port))
    return "ok"


def silent(server, name, log):
    client = udp_socket(60)
    client.sendto(rrq(name), (server, 69))
    with open(log, "w") as out:
        while True:
            try:
                data, (_, port) = client.recvfrom(600)
            except socket.timeout:
                return "timeout"
            op, word = opcode_block(data)
            out.write("%d %d %d\n" % (op, word, port))
            out.flush()
            if op == 5:
                return "ok"


def bootp(device, server, chaddr, relay=None, size=300, wait=10.0):
    message = bytes(BOOTP(op=1, htype=1, hlen=6, xid=0x1234ABCD, chaddr=bytes.fromhex(chaddr.replace(":", "")),
                          giaddr=relay or "0.0.0.0", sname=b"ask", options=b""))
    message = (message + bytes(300))[:300]
    message = message + bytes(max(0, size - 300)) if size >= 300 else message[:size]
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_BINDTODEVICE, device.encode())
    if relay:
        s.bind((relay, 67))
        s.sendto(message, (server, 67))
    else:
        s.bind(("0.0.0.0", 68))
        s.sendto(message, ("255.255.255.255", 67))
    s.settimeout(wait)
    try:
        data, (sender, port) = s.recvfrom(1500)
    except socket.timeout:
        return "none"
    reply = BOOTP(data)
    file_field = data[108:236]
    return "op=%d from=%s:%d yiaddr=%s siaddr=%s sname0=%d filelen=%d fileend=%d file=%s" % (
        reply.op, sender, port, reply.yiaddr, reply.siaddr, data[44], file_field.index(0) if 0 in file_field else -1,
        file_field[127], file_field.split(b"\0")[0].decode())


def fake(device, server, mac, ip, name):
    from scapy.all import ARP, IP, UDP, AsyncSniffer, Ether, Raw, getmacbyip, sendp

    port = 40069
    server_mac = getmacbyip(server)
    seen = []

    def note(p):
        if p.haslayer(ARP) and p[ARP].op == 1 and p[ARP].pdst == ip:
            seen.append("arp")
        elif p.haslayer(UDP) and p[IP].dst == ip and p[UDP].dport == port:
            op, word = opcode_block(bytes(p[UDP].payload))
            seen.append("data %d" % word if op == 3 else "error %d" % word if op == 5 else "op %d" % op)

    sniffer = AsyncSniffer(iface=device, prn=note, store=False)
    sniffer.start()
    time.sleep(0.5)
    sendp(Ether(src=mac, dst=server_mac) / IP(src=ip, dst=server) / UDP(sport=port, dport=69) / Raw(rrq(name)),
          iface=device, verbose=False)
    time.sleep(5)
    sniffer.stop()
    return " ".join(seen) or "none"


def main(argv):
    if argv[1] == "stray":
        print(stray(argv[2], argv[3]))
    elif argv[1] == "silent":
        print(silent(argv[2], argv[3], argv[4]))
    elif argv[1] == "fake":
        print(fake(*argv[2:7]))
    elif argv[1] == "bootp":
        args, options = argv[2:5], argv[5:]
        relay, size, wait = None, 300, 10.0
        while options:
            key, value = options[0], options[1]
            options = options[2:]
            if key == "--relay":
                relay = value
            elif key == "--size":
                size = int(value)
            elif key == "--wait":
                wait = float(value)
        print(bootp(*args, relay=relay, size=size, wait=wait))
    else:
        print(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
