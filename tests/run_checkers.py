#!/usr/bin/env python3
"""Converts one input and has third-party GEDCOM readers check the result.

  run_checkers.py --rowkin BIN --checkers DIR example EXAMPLES/NAME
  run_checkers.py --rowkin BIN --checkers DIR generated KIND
  run_checkers.py --rowkin BIN --checkers DIR population PEOPLE[/utf8]

An example is NAME.txt with NAME.DSC, and optionally NAME.args (further arguments, one a
line). A generated input is built here; KIND is one of the keys of GENERATED. A population
is bench/gen_population.py's register of PEOPLE lines (seed 1), ASCII or UTF-8.

The file passes when every reader accepts it (Gedcom.pm with --strict-header, the 5.5
grammar's header whole), every reader reports its links whole and counts as many individuals
and families as the file holds ("0 @I" and "0 @F" lines), says no error and no warning, and
LifeLines did not have to ask which character set the file uses (codeset_assumed=none).

With --slow the check is one that takes the readers many minutes: it runs only with
ROWKIN_SLOW_TESTS set in the environment (`ctest -L slow`, as README shows) and is skipped
otherwise.

Exit status: 0 passed, 1 failed, 77 skipped: no checkers at DIR, or readers that cannot run
(not installed: DIR/install-checkers installs them), or a slow check without
ROWKIN_SLOW_TESTS. With ROWKIN_REQUIRE_CHECKERS set in the
environment, as CI sets it, readers that cannot run are a failure.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

SKIPPED = 77
READERS = ("gramps", "perl", "lifelines")
ARGS = {"perl": ["--strict-header"]}
GENERATOR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bench",
                         "gen_population.py")

# number, surname, given name, sex, father, mother, birth date, birth place, occupation, note
LAYOUT = """DEL=,
REFN=1
NAME=2,3,LFM
SEX=4
FATHER=5
MOTHER=6
EVENT=BIRT,7,8
OCCU=9
NOTE=9
END
"""


def words(count, seed):
    vocabulary = ["farm", "church", "book", "records", "parish", "moved", "north", "married",
                  "again", "in", "the", "spring", "of", "year", "after", "war", "mill"]
    return " ".join(vocabulary[(i * 7 + seed) % len(vocabulary)] for i in range(count))


GENERATED = {
    # A man with two wives, a woman with two husbands, a son with two wives and a child of his
    # named with him alone; spouses listed before their children and after them.
    "multiple-marriages": [
        "1,Lind,Erik,M,,,1820,Holm,,",
        "2,Holm,Maria,F,,,1824,Sundby,,",
        "3,Berg,Anna,F,,,1830,Ekeby,,",
        "10,Lind,Carl,M,1,2,1845,Holm,Farmer,",
        "11,Lind,Ida,F,1,3,1855,Holm,,",
        "12,Lind,Per,M,1,3,1857,Holm,,",
        "13,Ek,Elsa,F,5,4,1848,Sundby,,",
        "14,Sund,Emma,F,6,4,1852,Sundby,,",
        "15,Sund,Olof,M,6,4,1854,Sundby,,",
        "16,Lind,Gustav,M,10,13,1870,Holm,,",
        "17,Lind,Hilda,F,10,14,1875,Holm,,Second marriage of Carl",
        "18,Lind,Oskar,M,10,,1880,Holm,,Mother not known",
        "4,Dahl,Kristina,F,,,1822,Ekeby,,",
        "5,Ek,Lars,M,,,1818,Sundby,,",
        "6,Sund,Nils,M,,,1821,Sundby,,",
    ],
    # Children named with one parent only, beside the same parent's marriage.
    "one-parent-lines": [
        "20,Lind,Erik,M,,,1820,Holm,,",
        "21,Lind,Carl,M,20,,1845,Holm,,",
        "22,Lind,Anna,F,20,,1847,Holm,,",
        "23,Holm,Maria,F,,,1824,Sundby,,",
        "24,Holm,Eva,F,,23,1850,Sundby,,",
        "25,Lind,Per,M,20,23,1852,Holm,,",
        "28,Lind,Nils,M,20,,1856,Holm,,",
        "26,Berg,Ida,F,,30,1860,Ekeby,,",
        "27,Berg,Olof,M,31,,1862,Ekeby,,",
    ],
    # Parents named by their children but without lines of their own.
    "parents-without-lines": [
        "40,Lind,Carl,M,100,101,1850,Holm,,",
        "41,Lind,Anna,F,100,101,1852,Holm,,",
        "42,Berg,Per,M,102,103,1851,Ekeby,,",
        "43,Berg,Ida,F,104,103,1855,Ekeby,,",
        "44,Lind,Gustav,M,40,105,1875,Holm,,",
        "45,Ek,Sara,F,,106,1880,Sundby,,",
        "46,Ek,Lars,M,107,,1882,Sundby,,",
    ],
    # Notes far beyond one GEDCOM line, with and without blanks.
    "long-notes": [
        "1,Lind,Erik,M,,,1820,Holm,Farmer," + words(60, 1),
        "2,Holm,Maria,F,,,1824,Sundby,," + words(400, 2),
        "3,Lind,Carl,M,1,2,1845,Holm,," + "x" * 1200,
        "4,Lind,Anna,F,1,2,1847,Holm,," + words(1500, 3),
    ],
    # '@' at the start, inside and at the end of values, and across the cut of a long note.
    # Left out: a value that both begins and ends with '@' (such as "@home@"), and a run of
    # '@' longer than a line, which has to be cut into pieces of '@' alone. The readers take
    # such a line for a pointer even with every '@' doubled, as they undo the doubling first.
    "at-in-values": [
        "1,@Lind,Erik@home,M,,,@1820,Holm @ Sea,Farmer @ mill,mail lind@example.org",
        "2,Holm,Maria,F,,,1824,Sundby,,@@ twice and @ once",
        "3,Lind,Carl,M,1,2,1845,Holm,,@I001@ is not a pointer here",
        "4,Lind,Anna,F,1,2,1847,Holm,," + ("ab" + "@" * 60 + " ") * 10,
        "5,Lind,Per@,M,1,2,1849,Holm@,,ends with @",
        "6,Lind,Nils,M,1,2,1851,Holm,," + "lind@example.org " * 40,
    ],
    # Names and places in UTF-8 from several scripts.
    "utf8-names": [
        "1,\u00d6berg,\u00c5sa,F,,,1820,V\u00e4ster\u00e5s,,",
        "2,M\u00fcller,J\u00fcrgen,M,,,1818,K\u00f6ln,B\u00e4cker,",
        "3,W\u00f3jcik,\u0141ukasz,M,2,1,1845,\u0141\u00f3d\u017a,,",
        "4,\u039c\u03b1\u03ba\u03c1\u03ae\u03c2,\u1f08\u03bb\u03ad\u03be\u03b1\u03bd\u03b4\u03c1\u03bf\u03c2,M,2,1,1847,"
        "\u0391\u03b8\u03ae\u03bd\u03b1,,",
        "5,\u674e,\u534e,F,2,1,1850,\u5317\u4eac,,\u00c9migr\u00e9e \u2014 Zo\u00eb",
    ],
}


def fail(reasons, output=""):
    if output:
        print(output)
    for reason in reasons:
        print("FAIL: " + reason)
    return 1


def prepare(mode, what, work):
    """Writes the input and descriptor into `work`; returns the arguments for the program."""
    if mode == "population":
        people, _, variant = what.partition("/")
        name = "population"
        subprocess.run([sys.executable, GENERATOR, "--people", people, "--seed", "1",
                        "--variant", variant or "ascii", "--out", os.path.join(work, name)],
                       check=True)
        return name, [name + ".txt", name + ".DSC"]
    if mode == "example":
        name = os.path.basename(what)
        shutil.copy(what + ".txt", os.path.join(work, name + ".txt"))
        shutil.copy(what + ".DSC", os.path.join(work, name + ".DSC"))
        args = [name + ".txt", name + ".DSC"]
        if os.path.exists(what + ".args"):
            with open(what + ".args", encoding="utf-8") as f:
                args += [line.rstrip("\r\n") for line in f]
        return name, args
    with open(os.path.join(work, what + ".txt"), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(GENERATED[what]) + "\n")
    with open(os.path.join(work, what + ".DSC"), "w", encoding="utf-8") as f:
        f.write(LAYOUT)
    return what, [what + ".txt", what + ".DSC"]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rowkin", required=True)
    parser.add_argument("--checkers", required=True)
    parser.add_argument("mode", choices=("example", "generated", "population"))
    parser.add_argument("what")
    parser.add_argument("--slow", action="store_true",
                        help="a check of many minutes: skipped unless ROWKIN_SLOW_TESTS is set")
    a = parser.parse_args()
    if a.slow and not os.environ.get("ROWKIN_SLOW_TESTS"):
        print("SKIPPED: a slow check; run it with ROWKIN_SLOW_TESTS=1 ctest -L slow")
        return SKIPPED
    checkers = [os.path.join(a.checkers, "ged-check-" + reader) for reader in READERS]
    if not all(os.access(c, os.X_OK) for c in checkers):
        print("SKIPPED: no third-party GEDCOM checkers at " + a.checkers)
        return SKIPPED
    if a.mode == "generated" and a.what not in GENERATED:
        return fail(["unknown generated input %r (known: %s)" % (a.what, ", ".join(GENERATED))])

    with tempfile.TemporaryDirectory(prefix="rowkin-checkers.") as work:
        name, args = prepare(a.mode, a.what, work)
        run = subprocess.run([a.rowkin] + args, cwd=work, stdin=subprocess.DEVNULL,
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        said = run.stdout.decode("utf-8", "replace")
        ged = os.path.join(work, name + ".GED")
        if run.returncode != 0 or not os.path.exists(ged):
            return fail(["rowkin exited with %d" % run.returncode], said)
        with open(ged, "rb") as f:
            lines = f.read().split(b"\r\n")
        ours = {"individuals": sum(l.startswith(b"0 @I") for l in lines),
                "families": sum(l.startswith(b"0 @F") for l in lines)}

        # Each reader on its own, as ged-check-all runs them, with the arguments it needs here;
        # the three side by side, as each reads on one thread.
        report = ""
        worst = 0
        checks = [subprocess.Popen([checker] + ARGS.get(reader, []) + [ged],
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
                  for reader, checker in zip(READERS, checkers)]
        for reader, check in zip(READERS, checks):
            out = check.communicate()[0].decode("utf-8", "replace")
            report += "".join("%s.%s\n" % (reader, line) for line in out.splitlines())
            worst = max(worst, check.returncode)

    reasons = []
    if worst == 2 and not os.environ.get("ROWKIN_REQUIRE_CHECKERS"):
        print(report)
        print("SKIPPED: the readers cannot run here (%s installs them)" %
              os.path.join(a.checkers, "install-checkers"))
        return SKIPPED
    if worst != 0:
        reasons.append("a reader exited with %d" % worst)
    values = {}
    for line in report.splitlines():
        m = re.match(r"(\w+)\.(\w+)=(.*)", line)
        if not m:
            continue
        reader, key, value = m.groups()
        if key in ("error", "warning"):
            reasons.append("%s %s: %s" % (reader, key, value))
        if key == "codeset_assumed" and value != "none":
            reasons.append("%s had to be told the character set: %s" % (reader, value))
        values.setdefault(reader, {}).setdefault(key, value)
    for reader in READERS:
        got = values.get(reader, {})
        if got.get("links_ok") != "1":
            reasons.append("%s: links_ok=%s" % (reader, got.get("links_ok")))
        for key, count in ours.items():
            if got.get(key) != str(count):
                reasons.append("%s counts %s %s, the file holds %d" %
                               (reader, got.get(key), key, count))
    if reasons:
        return fail(reasons, report)
    print(report)
    print("PASS: %d individuals and %d families, accepted by %s" %
          (ours["individuals"], ours["families"], ", ".join(READERS)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
