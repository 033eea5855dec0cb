#!/usr/bin/env python3
"""Writes a synthetic population for the load and fault tests: PREFIX.txt and PREFIX.DSC.

Deterministic by seed. People come in order of birth over many generations: couples with
several children, second marriages, one-parent lines, parentless roots, parents that have no
line of their own, an occasional long note with '@' in it. Prints a JSON summary with the
counts a converter must reproduce: lines, and individuals (people with lines plus the parents
without one), so that a test can tell that nobody was lost.
"""
import argparse
import json
import random

SURNAMES = ["Lind", "Holm", "Berg", "Dahl", "Ek", "Sund", "Strand", "Lund", "Nyberg", "Falk"]
GIVEN_M = ["Erik", "Carl", "Johan", "Anders", "Per", "Oskar", "Nils", "Lars", "Gustav", "Axel"]
GIVEN_F = ["Maria", "Anna", "Kristina", "Elsa", "Hilda", "Elin", "Ida", "Sara", "Emma", "Karin"]
UTF8_SURNAMES = ["Åström", "Ödberg", "Sjöqvist", "Müller", "Núñez", "Łukasik", "李"]
PARISHES = ["Holmby", "Ekeby", "Sundby", "Dalby", "Norrby", "Vastra Vik"]
OCCUPATIONS = ["Farmer", "Smith", "Miller", "Teacher", "Sailor", "Maid", "", "", ""]
MONTHS = ["JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"]

DESCRIPTOR = """; Synthetic population: number, surname, given, middle, sex, father, mother,
; birth date, parish, county, country, occupation, death date, note.
DEL=,
REFN=1
NAME=2,3,4,LFM
SEX=5
FATHER=6
MOTHER=7
EVENT=BIRT,8,9,10,11
OCCU=12
EVENT=DEAT,13
NOTE=13
END
"""


def generate(count, seed, utf8):
    rnd = random.Random(seed)
    surnames = SURNAMES + (UTF8_SURNAMES if utf8 else [])
    men, women = [], []  # recent unmarried adults
    couples = []  # recent couples (father, mother), newest last
    phantom = set()
    next_phantom = 10 * count + 1
    for number in range(1, count + 1):
        father = mother = 0
        roll = rnd.random()
        if couples and roll > 0.05:
            f, m = couples[-1 - min(len(couples) - 1, int(rnd.expovariate(0.05)))]
            shape = rnd.random()
            if shape < 0.85:
                father, mother = f, m
            elif shape < 0.92:
                father = f
            elif shape < 0.97:
                mother = m
            else:
                # A parent known only by number: no line of their own.
                father, mother = f, next_phantom
                phantom.add(next_phantom)
                next_phantom += 1
        male = rnd.random() < 0.5
        year = 1600 + number * 400 // count
        (men if male else women).append(number)
        if men and women and rnd.random() < 0.45:
            husband = men.pop(rnd.randrange(len(men)))
            wife = women.pop(rnd.randrange(len(women)))
            couples.append((husband, wife))
            if rnd.random() < 0.1:
                men.append(husband)  # a later second marriage
        del men[:-200], women[:-200], couples[:-2000]
        fields = [
            str(number),
            rnd.choice(surnames),
            rnd.choice(GIVEN_M if male else GIVEN_F),
            rnd.choice(GIVEN_M if male else GIVEN_F) if rnd.random() < 0.3 else "",
            "M" if male else "F",
            str(father) if father else "",
            str(mother) if mother else "",
            "%d %s %d" % (rnd.randint(1, 28), MONTHS[rnd.randrange(12)], year),
            rnd.choice(PARISHES),
            "Dalen",
            "Sweden",
            rnd.choice(OCCUPATIONS),
            str(year + rnd.randint(1, 90)) if rnd.random() < 0.7 else "",
            ("Wrote to kin@home " * rnd.randint(15, 40)).strip() if rnd.random() < 0.002 else "",
        ]
        yield ",".join(fields)
    generate.phantoms = len(phantom)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("prefix", help="writes PREFIX.txt and PREFIX.DSC")
    parser.add_argument("--people", type=int, default=10000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--utf8", action="store_true", help="UTF-8 names among the surnames")
    parser.add_argument("--crlf", action="store_true", help="CR LF line ends")
    args = parser.parse_args()
    end = "\r\n" if args.crlf else "\n"
    with open(args.prefix + ".txt", "w", encoding="utf-8", newline="") as out:
        chunk = []
        for line in generate(args.people, args.seed, args.utf8):
            chunk.append(line)
            if len(chunk) == 10000:
                out.write(end.join(chunk) + end)
                chunk = []
        if chunk:
            out.write(end.join(chunk) + end)
    with open(args.prefix + ".DSC", "w", encoding="utf-8", newline="") as out:
        out.write(DESCRIPTOR.replace("\n", end))
    print(json.dumps({"lines": args.people, "individuals": args.people + generate.phantoms}))


if __name__ == "__main__":
    main()
