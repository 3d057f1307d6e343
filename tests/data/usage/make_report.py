#!/usr/bin/env python3
"""Writes report.dat, the golden data file of the report tests, value by
value from the file layout (independently of the C++ writer)."""
import struct

def integer(v):
    if -128 <= v <= 127:
        return b'\x02' + struct.pack('<b', v)
    if -32768 <= v <= 32767:
        return b'\x03' + struct.pack('<h', v)
    return b'\x04' + struct.pack('<i', v)

def string(s):
    b = s.encode('ascii')
    return (b'\x06' + bytes([len(b)]) if len(b) <= 255 else b'\x0c' + struct.pack('<i', len(b))) + b

def extended(x):
    # Exact for the small integers used here.
    assert x == int(x) and x > 0
    e = int(x).bit_length() - 1
    return b'\x05' + struct.pack('<QH', int(x) << (63 - e), 16383 + e)

def series(entries):
    return integer(4 * len(entries)) + struct.pack('<%di' % len(entries), *entries)

def record(installed, in_use, when, hour):
    return struct.pack('<iidi', installed, in_use, when, hour)

out = string('Kestrane Licensing Usage Data') + integer(1)
out += integer(3) + integer(300) + integer(86400) + extended(50)          # brief summary
out += integer(90000) + integer(2)                                          # data: start, names
out += string('ACME+Widget+2.Sales.Acme') + string('ACME+Widget+2.Dev.Acme')
out += series([1, 5, 5, 2]) + series([4, 4, 4, -1])
out += integer(2)                                                           # per-object lists
out += string('KLS:Publisher=ACME+KLS:Product=Widget+KLS:Version=2.OU=Sales.O=Acme')
out += integer(1) + record(4, 5, 25570.0, 1)
out += string('KLS:Publisher=ACME+KLS:Product=Widget+KLS:Version=2.OU=Dev.O=Acme')
out += integer(0)
open('report.dat', 'wb').write(out)
