#!/usr/bin/env python3
"""Writes an awkward input for rowkin: lines built from the values that its reader, linkage
and writer treat specially, mixed at random (deterministic by seed). Its converted output is
pinned by digest, so that a faster reader or writer cannot quietly change how any of them
come out.

    edge_population.py --lines 3000 --seed 1 --variant ansi --out DIR/edge

writes DIR/edge.txt and DIR/edge.DSC. The ansi variant holds bytes that are not UTF-8 (the
header then says ANSI); the utf8 variant is valid UTF-8 throughout, with CR LF line ends and
a byte order mark.
"""

import argparse
import os
import random
import sys

DESCRIPTOR = """\
DEL=,
REFN=1
NAME=2,3,4,LFM
SEX=5
FATHER=6
MOTHER=7
EVENT=BIRT,8,9,10,11
EVENT=DEAT,13
EVENT=BURI,,14,9
OCCU=12
NOTE=13
_UID=14
SOUR=30
END
"""


def long_text(rnd, utf8, size):
    """A long value: words, blank runs, '@' runs and (in UTF-8) multi-byte letters, so that
    continuation cuts land on every kind of byte."""
    pieces = ["word", "x", " ", "  ", "@", "@@", "@@@", "a@b", "lang", "zz"]
    if utf8:
        pieces += ["å", "ö", "€", "日本", "𝄞", "ł"]
    else:
        pieces += ["\xe5", "\xf6"]  # Latin-1 letters: not UTF-8
    out = []
    n = 0
    while n < size:
        p = rnd.choice(pieces)
        out.append(p)
        n += len(p.encode("utf-8" if utf8 else "latin-1"))
    return "".join(out)


def field_value(rnd, utf8):
    r = rnd.random()
    if r < 0.25:
        return ""
    if r < 0.40:
        return rnd.choice(["Ann", "Lind", "Holm", "Erik", "Marie", "x", "12 MAR 1850"])
    if r < 0.45:
        return rnd.choice(['"', '""', '"Ann"', '"a"b"', ' "q" ', '"only open', 'close"'])
    if r < 0.50:
        return rnd.choice([" ", "   ", "\t", " lead", "trail ", "a  b"])
    if r < 0.56:
        return rnd.choice(["@", "@@", "a@b", "@start", "end@", "x@@@y", "mail@host.example"])
    if r < 0.62:
        return rnd.choice(["\x00", "a\x00b", "\x01", "tab\there", "esc\x1bx", "cr\rmid",
                           "\x7f", "bell\x07"])
    if r < 0.70:
        if utf8:
            return rnd.choice(["Åsa", "Øre", "Łódź", "日本", "€5", "𝄞", "Ängel"])
        return rnd.choice(["\xc5sa", "\xd8re", "\xe9t\xe9", "\xff", "\x80\x81"])
    if r < 0.76:
        return long_text(rnd, utf8, rnd.choice([200, 240, 250, 253, 260, 300, 520, 1200]))
    if r < 0.80:
        return str(rnd.choice([0, -1, -5, 7, 42, 999, 1000, 2147483647, 2147483648,
                               -2147483648, -2147483649, 99999999999]))
    return rnd.choice(["M", "F", "m", "f", "U", "u", "x", "male", "Female", "?"])


def ref_text(rnd, top):
    r = rnd.random()
    if r < 0.80:
        return str(rnd.randint(1, top))
    return rnd.choice(["", "0", "abc", " 12", "+13", "-4", "0042", "12abc", "2147483648",
                       "-2147483648", "\x00", '"15"', "7 "])


def person_line(rnd, utf8, top):
    fields = [ref_text(rnd, top)]
    for i in range(2, 16):
        if i in (6, 7):  # father, mother
            r = rnd.random()
            fields.append("" if r < 0.35 else ref_text(rnd, top))
        elif i == 5:
            fields.append(rnd.choice(["M", "F", "", "m", "f", "u", "x", "Ö" if utf8 else "\xd6",
                                      '"F"', " M"]))
        else:
            fields.append(field_value(rnd, utf8))
    r = rnd.random()
    if r < 0.05:
        fields = fields[:rnd.randint(1, 6)]  # a short line
    elif r < 0.08:
        fields += [field_value(rnd, utf8) for _ in range(rnd.randint(1, 20))]
    return ",".join(fields)


def odd_line(rnd, utf8):
    return rnd.choice([
        "",  # an empty line
        "   ",  # blanks only: a record without a delimiter
        "no delimiter on this line",
        ",",
        ",,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,",
        "\x00,\x00,\x00",
        "5",
        "\r",
    ])


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--lines", type=int, default=3000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--variant", choices=("ansi", "utf8"), default="ansi")
    parser.add_argument("--out", required=True, help="path without extension")
    args = parser.parse_args()
    rnd = random.Random(args.seed)
    utf8 = args.variant == "utf8"
    encoding = "utf-8" if utf8 else "latin-1"
    top = max(10, args.lines)  # numbers repeat now and then, and parents are often found
    lines = []
    for _ in range(args.lines):
        if rnd.random() < 0.04:
            lines.append(odd_line(rnd, utf8))
        else:
            lines.append(person_line(rnd, utf8, top))
    # One line above the reader's 1 MiB limit, which is skipped with a message.
    lines.insert(len(lines) // 2, "9999,Long," + "y" * (1 << 20))
    data = bytearray()
    if utf8:
        data += b"\xef\xbb\xbf"
    for i, line in enumerate(lines):
        data += line.encode(encoding)
        if i + 1 < len(lines):  # the last line has no line end
            data += b"\r\n" if utf8 or rnd.random() < 0.1 else b"\n"
    with open(args.out + ".txt", "wb") as f:
        f.write(data)
    with open(args.out + ".DSC", "w", encoding="utf-8", newline="") as f:
        f.write(DESCRIPTOR)
    return 0


if __name__ == "__main__":
    sys.exit(main())
