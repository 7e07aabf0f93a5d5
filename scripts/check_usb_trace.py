#!/usr/bin/env python3
"""check_usb_trace.py CAPTURE...: checks the captures QEMU's emulated FTDI
adapters wrote (usb-serial's pcap=, usbmon records) in the USB virtual
machine test.

A real adapter takes the bytes of a bulk transfer at once and sends them at
the line's rate, one character time (10 bits, 8N1) each. Following the
transfers and the speed the control requests set, this works out when each
byte would have left a real adapter's line, and checks that

- no change of speed (FTDI request 3) comes before the bytes sent so far have
  left the line at the old speed;
- no drop of DTR or RTS (request 1) comes before they have left it.

It prints the least margin before each kind of speed change and before the
drops of the modem lines, over all captures.
"""
import struct
import sys

LINKTYPE_USB_LINUX_MMAPPED = 220
SUBMISSION, CONTROL, BULK = ord("S"), 2, 3
SET_MODEM_CTRL, SET_BAUD_RATE = 1, 3
VENDOR_OUT = 0x40
DTR, RTS = 0x01, 0x02
FRACTIONS = [0, 0.5, 0.25, 0.125, 0.375, 0.625, 0.75, 0.875]
BITS_PER_CHARACTER = 10


def baud_of(value, index):
    """The speed of an FT232B divisor: 14 bits, then three bits of eighths."""
    divisor = value & 0x3FFF
    fraction = FRACTIONS[(value >> 14) | ((index & 1) << 2)]
    if divisor == 0 and fraction == 0:
        return 3000000
    if divisor == 1 and fraction == 0:
        return 2000000
    return round(3000000 / (divisor + fraction))


def records(path):
    data = open(path, "rb").read()
    magic, _, _, _, _, _, linktype = struct.unpack_from("<IHHiIII", data, 0)
    if magic != 0xA1B2C3D4 or linktype != LINKTYPE_USB_LINUX_MMAPPED:
        raise SystemExit(f"{path}: not a usbmon capture")
    offset = 24
    while offset + 16 <= len(data):
        seconds, microseconds, length, _ = struct.unpack_from("<IIII", data, offset)
        packet = data[offset + 16 : offset + 16 + length]
        offset += 16 + length
        yield seconds + microseconds / 1e6, packet


def check(path, margins, problems):
    baud, line_free, lines_up, sent = None, 0.0, 0, 0
    for number, (when, packet) in enumerate(records(path), 1):
        kind, transfer, endpoint = packet[8], packet[9], packet[10]
        if kind != SUBMISSION:
            continue
        if transfer == BULK and not endpoint & 0x80:
            count = len(packet) - 64
            if count and baud:
                line_free = max(line_free, when) + count * BITS_PER_CHARACTER / baud
                sent += count
        elif transfer == CONTROL and packet[14] == 0:  # a setup packet
            request_type, request, value, index, _ = struct.unpack_from("<BBHHH", packet, 40)
            if request_type != VENDOR_OUT:
                continue
            if request == SET_BAUD_RATE:
                new = baud_of(value, index)
                if baud and new != baud:
                    note(margins, problems, f"{baud} to {new} baud", when - line_free, path, number)
                baud = new
            elif request == SET_MODEM_CTRL:
                mask, level = (value >> 8) & (DTR | RTS), value & (DTR | RTS)
                dropped = mask & ~level & lines_up
                lines_up = (lines_up & ~mask) | (level & mask)
                if dropped:
                    note(margins, problems, "DTR/RTS dropped", when - line_free, path, number)
    return sent


def note(margins, problems, what, margin, path, number):
    margins[what] = min(margins.get(what, margin), margin)
    if margin < 0:
        problems.append(f"{path} record {number}: {what} {-margin * 1000:.3f} ms before the line was empty")


def main(paths):
    margins, problems, sent = {}, [], 0
    for path in paths:
        sent += check(path, margins, problems)
    print(f"usb: {sent} bytes sent in {len(paths)} captures")
    for what, margin in sorted(margins.items()):
        print(f"usb: least margin before {what}: {margin * 1000:.1f} ms")
    for problem in problems[:20]:
        print("usb:", problem)
    return 0 if sent > 0 and margins and not problems else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
