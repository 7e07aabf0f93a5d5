#!/usr/bin/env python3
"""check_uart_trace.py TRACE: checks QEMU's trace of the radio's 16550A between
the two marker speed changes of the virtual machine test (4800 baud before the
runs, 2400 after them), when no other UART is busy:

- every byte written to the transmitter goes out with DTR and RTS up;
- every change of the divisor waits until the transmitter has been seen
  empty (line status bit 6) after the last byte written.

The line control and modem control registers are followed from the start of
the trace, so that the window begins with their true values.
"""
import re
import sys

LINE = re.compile(r"serial_(read|write) (?:read|write) addr 0x([0-9a-f]+) val 0x([0-9a-f]+)")
SPEED = re.compile(r"serial_update_parameters baudrate=(\d+)")
THR_OR_DLL, DLM, LCR, MCR, LSR = 0, 1, 3, 4, 5
DLAB, TEMT, DTR_RTS = 0x80, 0x40, 0x03


def main(path):
    events = open(path, encoding="utf-8", errors="replace").read().splitlines()
    start = max(i for i, e in enumerate(events) if SPEED.search(e) and SPEED.search(e).group(1) == "4800")
    end = min(i for i, e in enumerate(events) if i > start and SPEED.search(e) and SPEED.search(e).group(1) == "2400")
    lcr, mcr = 0, 0
    bytes_sent, speed_changes, problems = 0, 0, []
    unconfirmed_byte = False  # a byte written since the transmitter was last seen empty
    for number, event in enumerate(events[:end], 1):
        match = LINE.search(event)
        if not match:
            continue
        kind, address, value = match.group(1), int(match.group(2), 16), int(match.group(3), 16)
        if number <= start + 1:
            if kind == "write" and address == LCR:
                lcr = value
            elif kind == "write" and address == MCR:
                mcr = value
            continue
        if kind == "write" and address == LCR:
            lcr = value
        elif kind == "write" and address == MCR:
            mcr = value
        elif kind == "write" and address in (THR_OR_DLL, DLM) and lcr & DLAB:
            speed_changes += 1
            if unconfirmed_byte:
                problems.append(f"line {number}: divisor changed before the transmitter was seen empty")
        elif kind == "write" and address == THR_OR_DLL:
            bytes_sent += 1
            unconfirmed_byte = True
            if mcr & DTR_RTS != DTR_RTS:
                problems.append(f"line {number}: byte 0x{value:02x} sent with DTR/RTS 0x{mcr & 3:x}")
        elif kind == "read" and address == LSR and value & TEMT:
            unconfirmed_byte = False
    print(f"uart: {bytes_sent} bytes sent, {speed_changes} divisor writes")
    for problem in problems[:20]:
        print("uart:", problem)
    return 0 if bytes_sent > 0 and not problems else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
