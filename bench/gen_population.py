#!/usr/bin/env python3
"""Writes a synthetic population for rowkin: one person per line, comma-delimited, with its
record descriptor beside it.

The same seed and size always give the same bytes. The population grows over many
generations from a few founders: couples with several children, people who marry a second
time, children with one parent named, spouses who marry in from outside (parentless lines),
a few people named as a parent without a line of their own, and a few lines whose parents
come later in the file. Fields have the widths of a real register: three name parts, sex,
father, mother, birth date and a three-part place, occupation, death date and, on a few
lines, a long note.

    gen_population.py --people 100000 --seed 1 --variant ascii --out DIR/pop

writes DIR/pop.txt and DIR/pop.DSC. The utf8 variant uses names with letters beyond ASCII
and CR LF line ends. The spouse variant is the ascii population (the same bytes on every line)
with two fields more: 15 the spouses' numbers in the order of the marriages, separated by
";", on both spouses' lines, and 16 a marriage date per spouse, on the lines of about two in
three of those who marry; SPOUSE=15 and EVENT=MARR,16 map them.
"""

import argparse
import os
import random
import sys

MONTHS = ("JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC")

SURNAMES_ASCII = (
    "Lind Holm Berg Dahl Strand Nyberg Ek Lund Sandberg Wall Hagen Brook Fletcher Thatcher "
    "Miller Carter Baker Turner Walker Wright Cooper Mason Hughes Lloyd Morgan Price Rees "
    "Bishop Fowler Harding Kendall Lowell Marsh Norris Osborne Pike Quayle Radford Sutton "
    "Talbot Upton Vance Whitley Yates Abbott Barlow Crane Dalton Ellis Foster Garner Hale "
    "Ingram Jarvis Keane Lambert Mercer Nash Oakley Parr Rowe Shaw Tate Underwood Vale Webb "
    "Ashby Blackwood Carrington Davenport Eastwood Fairweather Greenhalgh Hollingsworth "
    "Kettleborough Montgomery Pemberton Rutherford Stanhope Thornbury Wetherby Aldridge "
    "Vanderberg MacLean Ostergaard Kristiansen Johansson Andersson Petersen Nilsen Larsen "
    "Olsen Hansen Jensen Eriksson Karlsson Svensson Gustafsson"
).split(" ")
SURNAMES_UTF8 = (
    "Åberg Öhman Ström Sjöström Lindqvist Nordén Ångström Bäckström Sørensen Høeg Kjær "
    "Müller Schäfer Weiß Groß Köhler Jäger Brückner Nowak Wójcik Kowalczyk Łukasiewicz "
    "Dvořák Novotná Černý Kovačević Jovanović Petrović Horváth Szabó Tóth Nagy Kiss "
    "García Núñez Peña Muñoz Ibáñez Gonçalves Simões Gómez Álvarez Lefèvre Dupré Bérénger "
    "Fournier Chevalier Mercier Žukauskas Kazlauskienė Bērziņš Ozoliņš Jõgi Mägi Saar "
    "Lind Holm Berg Dahl Strand Nyberg Lund Hagen Miller Carter Baker Turner"
).split(" ")

MALE_ASCII = (
    "Erik Johan Carl Anders Lars Per Nils Olof Sven Gustaf Karl Jan Axel Oscar Henrik "
    "John William James George Thomas Henry Charles Edward Robert Richard Samuel Joseph "
    "Peter Daniel David Matthew Andrew Arthur Walter Albert Frederick Harold Ernest Frank "
    "Alfred Herbert Francis Stephen Martin Michael Christopher Benjamin Nathaniel"
).split(" ")
FEMALE_ASCII = (
    "Maria Anna Kristina Margareta Elisabet Katarina Ingrid Sara Brita Karin Johanna Emma "
    "Mary Elizabeth Sarah Jane Margaret Ann Alice Ellen Emily Martha Hannah Charlotte "
    "Catherine Susan Harriet Louisa Frances Eliza Rebecca Lucy Agnes Edith Florence Rose "
    "Grace Clara Dorothy Ruth Helen Esther Amelia Matilda Beatrice Victoria Josephine"
).split(" ")
MALE_UTF8 = (
    "Björn Göran Håkan Jörgen Sören Örjan Åke Jürgen Günther Jörg Łukasz Paweł Zbigniew "
    "Tomáš Jiří Dušan Đorđe Miloš Zoltán Gábor László José Andrés Jesús Ramón João André "
    "Gérard Hervé Benoît Jérôme François Erik Johan Carl Anders Lars Per Nils"
).split(" ")
FEMALE_UTF8 = (
    "Åsa Märta Signhild Ingegärd Gunilla Björg Sølvi Jördis Käthe Gudrún Małgorzata Łucja "
    "Agnieszka Zuzana Tereza Jarmila Ljiljana Milica Zsófia Réka Ágnes María Inés Begoña "
    "Conceição Hélène Cécile Léa Zoé Chloé Anaïs Maria Anna Kristina Karin Emma Sara"
).split(" ")

OCCUPATIONS = (
    "Farmer|Crofter|Labourer|Farm hand|Maid|Housewife|Blacksmith|Carpenter|Weaver|Tailor|"
    "Shoemaker|Miller|Baker|Butcher|Fisherman|Sailor|Soldier|Corporal|Miner|Smelter|"
    "Schoolteacher|Parish clerk|Vicar|Curate|Merchant|Shopkeeper|Innkeeper|Coachman|"
    "Stable boy|Gardener|Forester|Gamekeeper|Mason|Bricklayer|Glazier|Potter|Cooper|"
    "Wheelwright|Saddler|Tanner|Dyer|Spinner|Seamstress|Dressmaker|Midwife|Nurse|"
    "Railway worker|Engine driver|Station master|Telegraphist|Clerk|Bookkeeper|"
    "Master builder|Sawmill worker|Paper mill worker|Factory worker|Dock worker|"
    "Customs officer|Constable|Postmaster|Organist|Sexton|Surveyor|Land owner|Tenant farmer"
).split("|")

PARISHES_ASCII = (
    "Holmby Ekeby Sundby Lindholm Norrby Sodertorp Vastra Ed Bergsjo Dalby Rydsgard Skarby "
    "Hammar Askeby Tuna Alsike Knivsta Husby Vallby Kila Odensala Frosunda Lunda Skepptuna "
    "Ashford Bramley Clayton Dunmore Elmstead Fernhill Glenwood Hartley Ivybridge Kingsbury "
    "Langley Milford Newbury Oakham Pennington Redcliffe Stanton Thornton Wickham Yarmouth"
).split(" ")
PARISHES_UTF8 = (
    "Gävle Växjö Örebro Jönköping Malmö Åmål Skövde Borås Kävlinge Hörby Höör Älvsbyn "
    "Tromsø Ålesund Bodø Køge Århus Næstved München Köln Lübeck Düsseldorf Łódź Kraków "
    "Gdańsk Poznań Brno Budějovice Plzeň Győr Pécs Szeged Cádiz Málaga Córdoba Logroño"
).split(" ")
COUNTIES = (
    "Dalen|Uppland|Vastmanland|Sodermanland|Ostergotland|Smaland|Halland|Skane|Varmland|"
    "Dalarna|Gastrikland|Halsingland|Kent|Sussex|Devon|Yorkshire|Norfolk|Suffolk|Essex|"
    "Cornwall|Lancashire|Cheshire|Derbyshire|Shropshire"
).split("|")
COUNTIES_UTF8 = (
    "Västergötland|Östergötland|Jämtland|Härjedalen|Ångermanland|Møre og Romsdal|"
    "Nordrhein-Westfalen|Małopolska|Jihočeský kraj|Andalucía"
).split("|")
COUNTRIES = ("Sweden", "Sweden", "Sweden", "England", "England", "Norway", "Denmark",
             "Germany", "Scotland", "Wales")
COUNTRIES_UTF8 = ("Sverige", "Norge", "Danmark", "Deutschland", "Polska", "Česko",
                  "Magyarország", "España", "Österreich", "Sweden")

NOTE_WORDS = (
    "moved to the parish from the neighbouring village in the spring and took over the farm "
    "after the death of the old owner the household examination roll gives the family as "
    "living at the croft by the lake with two servants and a lodger according to the church "
    "book the child was baptised at home because of weakness and the witnesses were the "
    "godparents named below emigrated to America with wife and children in the autumn "
    "returned after seven years and bought land near the mill the estate inventory lists "
    "cattle sheep a horse and tools the letter kept by the family mentions a brother who "
    "served in the army and later lived in the town as a merchant"
).split(" ")
NOTE_WORDS_UTF8 = NOTE_WORDS + "föräldrarna flyttade till gården söder om kyrkan år "\
    "efter branden — se bouppteckning nr 12 för mer om ägorna".split(" ")


def date_text(rnd, year):
    """A birth or death date as registers hold it: mostly day, month and year."""
    r = rnd.random()
    if r < 0.05:
        return ""
    if r < 0.15:
        return str(year)
    if r < 0.18:
        return "ABT %d" % year
    return "%d %s %d" % (rnd.randint(1, 28), MONTHS[rnd.randrange(12)], year)


def note_text(rnd, words):
    """A long note of 300 to 600 characters, now and then with an address that holds '@'."""
    target = rnd.randint(300, 600)
    parts = []
    size = 0
    while size < target:
        w = words[rnd.randrange(len(words))]
        parts.append(w)
        size += len(w) + 1
    if rnd.random() < 0.2:
        parts.insert(rnd.randrange(len(parts)), "archive@parish.example")
    text = " ".join(parts)
    return text[:target].rstrip() + "."


class Generator:
    def __init__(self, people, seed, utf8):
        self.people = people
        self.rnd = random.Random(seed)
        self.utf8 = utf8
        if utf8:
            self.surnames = SURNAMES_UTF8
            self.male = MALE_UTF8
            self.female = FEMALE_UTF8
            self.parishes = PARISHES_UTF8 + PARISHES_ASCII[:12]
            self.counties = COUNTIES_UTF8 + COUNTIES[:6]
            self.countries = COUNTRIES_UTF8
            self.note_words = NOTE_WORDS_UTF8
        else:
            self.surnames = SURNAMES_ASCII
            self.male = MALE_ASCII
            self.female = FEMALE_ASCII
            self.parishes = PARISHES_ASCII
            self.counties = COUNTIES
            self.countries = COUNTRIES
            self.note_words = NOTE_WORDS
        self.next_ref = 0
        self.written = 0
        self.lines = []  # output lines not yet flushed
        self.deferred = []  # lines held back to stand after their children
        self.marriages = None  # ref: [(spouse, year)], for the spouse variant

    def new_ref(self):
        # Reference numbers rise with gaps, as in a register where some numbers were freed.
        self.next_ref += 1 if self.rnd.random() < 0.9 else self.rnd.randint(2, 40)
        return self.next_ref

    def person_line(self, ref, sex, surname, father, mother, year):
        rnd = self.rnd
        given = rnd.choice(self.male if sex == "M" else self.female)
        middle = ""
        if rnd.random() < 0.45:
            middle = rnd.choice(self.male if sex == "M" else self.female)
        if rnd.random() < 0.02:
            given = '"' + given + '"'
        sex_text = sex
        r = rnd.random()
        if r < 0.01:
            sex_text = ""
        elif r < 0.03:
            sex_text = "male" if sex == "M" else "female"
        parish = rnd.choice(self.parishes) if rnd.random() < 0.93 else ""
        county = rnd.choice(self.counties) if rnd.random() < 0.8 else ""
        country = rnd.choice(self.countries) if rnd.random() < 0.7 else ""
        occupation = ""
        if rnd.random() < 0.6:
            occupation = rnd.choice(OCCUPATIONS)
        death = date_text(rnd, year + rnd.randint(0, 90)) if rnd.random() < 0.7 else ""
        note = note_text(rnd, self.note_words) if rnd.random() < 0.03 else ""
        fields = (
            str(ref), surname, given, middle, sex_text,
            str(father) if father else "", str(mother) if mother else "",
            date_text(rnd, year), parish, county, country, occupation, death, note,
        )
        return ",".join(fields)

    def emit(self, line):
        self.lines.append(line)
        self.written += 1

    def room(self):
        return self.written < self.people

    def incomer(self, sex, year):
        """A spouse from outside: a parentless line, sometimes later in the file, rarely none."""
        ref = self.new_ref()
        rnd = self.rnd
        r = rnd.random()
        if r < 0.01:
            return ref  # named as a parent only
        line = self.person_line(ref, sex, rnd.choice(self.surnames), 0, 0, year)
        if r < 0.06:
            self.deferred.append(line)
            self.written += 1
        else:
            self.emit(line)
        return ref

    def run(self, out):
        rnd = self.rnd
        founders = max(20, self.people // 10000)
        year = 1550
        generation = []  # (ref, sex, surname) of the people who may start a family
        for _ in range(founders):
            if not self.room():
                break
            sex = "M" if rnd.random() < 0.5 else "F"
            surname = rnd.choice(self.surnames)
            ref = self.new_ref()
            self.emit(self.person_line(ref, sex, surname, 0, 0, year + rnd.randint(0, 20)))
            generation.append((ref, sex, surname))
        self.flush(out)
        while self.room() and generation:
            year += 28
            children = []
            for ref, sex, surname in generation:
                if not self.room():
                    break
                r = rnd.random()
                if r < 0.15:
                    continue  # no family of their own
                marriages = 2 if rnd.random() < 0.12 else 1
                for m in range(marriages):
                    if not self.room():
                        break
                    if r < 0.2 and m == 0:
                        spouse = 0  # a parent on their own
                    else:
                        spouse = self.incomer("F" if sex == "M" else "M", year - 25)
                    if spouse and self.marriages is not None:
                        self.marriages.setdefault(ref, []).append((spouse, year - 2))
                        self.marriages.setdefault(spouse, []).append((ref, year - 2))
                    father, mother = (ref, spouse) if sex == "M" else (spouse, ref)
                    family_name = surname if sex == "M" or spouse == 0 else None
                    count = rnd.randint(0, 3) + rnd.randint(0, 2)
                    for _ in range(count):
                        if not self.room():
                            break
                        child_sex = "M" if rnd.random() < 0.51 else "F"
                        child_surname = family_name or rnd.choice(self.surnames)
                        f, mo = father, mother
                        x = rnd.random()
                        if x < 0.02:
                            f = 0  # father not named on this line
                        elif x < 0.03:
                            mo = 0
                        child = self.new_ref()
                        self.emit(self.person_line(child, child_sex, child_surname, f, mo,
                                                   year + rnd.randint(-5, 15)))
                        children.append((child, child_sex, child_surname))
            # Spouses held back from this generation stand after their children.
            self.lines.extend(self.deferred)
            self.deferred = []
            self.flush(out)
            generation = children
        # A small population can run out of families before it is full: more founders then.
        while self.room():
            sex = "M" if rnd.random() < 0.5 else "F"
            self.emit(self.person_line(self.new_ref(), sex, rnd.choice(self.surnames), 0, 0,
                                       year))
        self.lines.extend(self.deferred)
        self.flush(out)

    def flush(self, out):
        if self.lines:
            out.write(self.newline.join(self.lines))
            out.write(self.newline)
            self.lines = []


DESCRIPTOR = """\
; A synthetic register, one person per line.
; 1 number, 2 surname, 3 given name, 4 middle name, 5 sex, 6 father, 7 mother,
; 8 birth date, 9 birth parish, 10 birth county, 11 birth country, 12 occupation,
; 13 death date, 14 note.
DEL=,
REFN=1
NAME=2,3,4,LFM
SEX=5
FATHER=6
MOTHER=7
EVENT=BIRT,8,9,10,11
EVENT=DEAT,13
OCCU=12
; Pass-through tags count their field from 0: 13 is the fourteenth field.
NOTE=13
SUBMTR=Synthetic,,Register,1 Bench Road,,Holmby,Dalen,12345,+1 555 0142
END
"""


def add_spouses(path, marriages, seed):
    """Appends the spouse and marriage date fields to every line of `path`, from a random
    sequence of its own so that the rest of each line stays as the ascii variant has it."""
    rnd = random.Random(seed * 7919 + 17)
    couple_dates = {}  # one date per couple, whichever of the two lines gives it
    tmp = path + ".spouses"
    with open(path, encoding="utf-8", newline="") as src, \
            open(tmp, "w", encoding="utf-8", newline="") as out:
        for line in src:
            line = line.rstrip("\n")
            ref = int(line.split(",", 1)[0])
            married = marriages.get(ref, [])
            spouses = ";".join(str(spouse) for spouse, _ in married)
            dates = ""
            if married and rnd.random() < 0.67:
                texts = []
                for spouse, year in married:
                    couple = (min(ref, spouse), max(ref, spouse))
                    if couple not in couple_dates:
                        couple_dates[couple] = date_text(rnd, year)
                    texts.append(couple_dates[couple])
                dates = ";".join(texts)
            out.write("%s,%s,%s\n" % (line, spouses, dates))
    os.replace(tmp, path)


SPOUSE_LINES = """\
; 15 the spouses' numbers, 16 the marriage dates, one per spouse.
SPOUSE=15
EVENT=MARR,16
"""


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--people", type=int, required=True)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--variant", choices=("ascii", "utf8", "spouse"), default="ascii")
    parser.add_argument("--out", required=True, help="path without extension")
    args = parser.parse_args()
    if args.people < 1:
        parser.error("--people must be at least 1")
    gen = Generator(args.people, args.seed, args.variant == "utf8")
    gen.newline = "\r\n" if gen.utf8 else "\n"
    if args.variant == "spouse":
        gen.marriages = {}
    tmp = args.out + ".txt.part"
    with open(tmp, "w", encoding="utf-8", newline="") as out:
        gen.run(out)
    descriptor = DESCRIPTOR
    if gen.marriages is not None:
        add_spouses(tmp, gen.marriages, args.seed)
        descriptor = descriptor.replace("END\n", SPOUSE_LINES + "END\n")
    os.replace(tmp, args.out + ".txt")
    with open(args.out + ".DSC", "w", encoding="utf-8", newline="") as dsc:
        dsc.write(descriptor.replace("\n", gen.newline))
    return 0


if __name__ == "__main__":
    sys.exit(main())
