#!/usr/bin/python3
"""A device of the maker played by scapy on a Linux interface: answers the first management request
it sees (the requesting window, log word, command and sub-command echoed, b"scapy" as data), then
sends one unsolicited frame to the requester. With FORGED_WINDOWS (handles, comma-separated), replies
naming each of those windows go to the requester first, each body ending with the frame and holding no
zero after its header. Usage: responder.py IFACE TRAP_TEXT [TIMEOUT_S [FORGED_WINDOWS]]."""
import struct
import sys

from scapy.all import Raw, get_if_hwaddr, sendp, sniff  # noqa: E402

SIGNATURE = b"Morva\x00"


def is_request(packet):
    raw = bytes(packet)
    return len(raw) >= 129 and raw[78:84] == SIGNATURE and raw[6:12] != own


def frame(dst, frame_type, body):
    f = bytearray(90 + len(body) + 64)
    f[0:6] = dst
    f[6:12] = own
    f[12:14] = struct.pack(">H", len(f) - 14)
    f[14:22] = bytes.fromhex("AAAA0300001D0001")
    f[78:84] = SIGNATURE
    f[84:86] = struct.pack("<H", frame_type)
    f[86] = 3
    f[88:90] = struct.pack("<H", len(body))
    f[90:90 + len(body)] = body
    return bytes(f)


def body_of(command, sub, log, window, data):
    b = bytearray(39 + len(data))
    b[0] = command
    b[1] = sub
    b[6:8] = struct.pack("<H", 2)
    b[12:14] = struct.pack("<H", len(b))
    b[14:20] = own
    b[35:37] = struct.pack("<H", log)
    b[37:39] = struct.pack("<H", window)
    b[39:] = data
    return bytes(b)


iface, trap_text = sys.argv[1], sys.argv[2].encode()
timeout = float(sys.argv[3]) if len(sys.argv) > 3 else 20
forged = [int(w) for w in sys.argv[4].split(",")] if len(sys.argv) > 4 else []
own = bytes.fromhex(get_if_hwaddr(iface).replace(":", ""))
got = sniff(iface=iface, lfilter=is_request, count=1, timeout=timeout)
if not got:
    sys.exit(1)
request = bytes(got[0])
requester = request[6:12]
frame_type = struct.unpack("<H", request[84:86])[0]
req = request[90:]
command, sub = req[0], req[1]
log, window = struct.unpack("<H", req[35:37])[0], struct.unpack("<H", req[37:39])[0]
for w in forged:
    f = frame(requester, frame_type, body_of(command, sub, log, w, b"forged line " * 20))
    sendp(Raw(f[:len(f) - 64]), iface=iface, verbose=False)
sendp(Raw(frame(requester, frame_type, body_of(command, sub, log, window, b"scapy"))), iface=iface, verbose=False)
sendp(Raw(frame(requester, 0x0100, body_of(1, 0, 0, 0, trap_text + b"\x00"))), iface=iface, verbose=False)
print("answered", command, sub, frame_type)
