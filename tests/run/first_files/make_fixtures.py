#!/usr/bin/env python3
"""Writes the exports of first_files_test.cpp: one family of six people as a spreadsheet
program (or a person) of each language exports it, in that export's character set, with the
truth beside it (NAME.truth). Run it again after changing an export here:

    tests/run/first_files/make_fixtures.py
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))

# Each export: file name, encoding, delimiter, header (None: no header row), lines above the
# header, ID form, date form, sex words (man, woman), column order, and the six people's names
# (given, surname), places and the father's note.
# People: 1 father, 2 mother, 3 and 4 their son and daughter, 5 the son's wife, 6 their son.
DATES = {1: (15, 3, 1850), 2: (23, 4, 1852), 3: (30, 6, 1880), 4: (17, 8, 1882),
         5: (19, 9, 1883), 6: (21, 5, 1905)}
DEATH = (2, 11, 1920)
SEX = {1: 0, 2: 1, 3: 0, 4: 1, 5: 1, 6: 0}
FATHER = {3: 1, 4: 1, 6: 3}
MOTHER = {3: 2, 4: 2, 6: 5}
MONTHS = "JAN FEB MAR APR MAY JUN JUL AUG SEP OCT NOV DEC".split()

# Columns: id, surname, given, sex, father, mother, born, place, died, note
EXPORTS = [
    dict(name="finnish-cp1252.csv", enc="cp1252", delim=";", ids="{}", dates="dmy.",
         header="Nro;Sukunimi;Etunimet;Sukupuoli;Isän ID;Äidin ID;Syntymäaika;Syntymäpaikka;"
                "Kuolinpäivä;Lisätiedot",
         sex=("mies", "nainen"),
         people=[("Juho", "Mäkinen"), ("Liisa", "Heikkilä"), ("Matti", "Mäkinen"),
                 ("Aino", "Mäkinen"), ("Hilja", "Järvinen"), ("Väinö", "Mäkinen")],
         places=("Hämeenlinna", "Pälkäne", "Jyväskylä"), note="talollinen, myöhemmin kunnan esimies"),
    dict(name="estonian-iso8859-15.csv", enc="iso8859_15", delim=";", ids="{}", dates="dmy.",
         title=["Perekonnaregister", ""],
         header="Jrk nr;Perekonnanimi;Eesnimed;Sugu;Isa nr;Ema nr;Sündinud;Sünnikoht;Surnud;Märkused",
         sex=("mees", "naine"),
         people=[("Jüri", "Šmidt"), ("Mari", "Tamm"), ("Jaan", "Šmidt"), ("Õie", "Šmidt"),
                 ("Leena", "Saar"), ("Toomas", "Šmidt")],
         places=("Pärnu", "Võru", "Tõrva"), note="talupidaja ja vallavanem Pärnumaal"),
    dict(name="hungarian-iso8859-2.txt", enc="iso8859_2", delim="\t", ids="{}", dates="ymd.",
         header="Sorszám\tVezetéknév\tKeresztnevek\tNem\tApa\tAnya\tSzületett\tSzületési hely\t"
                "Elhunyt\tMegjegyzések",
         sex=("férfi", "nő"),
         people=[("István", "Kovács"), ("Erzsébet", "Szőke"), ("Ödön", "Kovács"),
                 ("Ilona", "Kovács"), ("Tünde", "Bíró"), ("Győző", "Kovács")],
         places=("Győr", "Pécs", "Sopron"), note="földműves, később a község bírája"),
    dict(name="czech-cp1250.csv", enc="cp1250", delim=";", ids="P-{:04d}", dates="dmy.",
         title=["Rodokmen rodiny Novákových", "Exportováno z tabulky", ""],
         header="Č.;Příjmení;Jméno;Pohlaví;Otec;Matka;Narození;Místo narození;Úmrtí;Poznámky",
         sex=("muž", "žena"),
         people=[("Jan", "Novák"), ("Marie", "Dvořáková"), ("Josef", "Novák"),
                 ("Anna", "Nováková"), ("Růžena", "Černá"), ("Jiří", "Novák")],
         places=("Třeboň", "Plzeň", "Kroměříž"), note="sedlák v Brně, později rychtář obce"),
    dict(name="slovak-utf8-bom.txt", enc="utf-8-sig", delim="\t", ids="I_{}", dates="dmy.",
         header="Č.\tPriezvisko\tMeno\tPohlavie\tOtec\tMatka\tNarodenie\tMiesto narodenia\t"
                "Úmrtie\tPoznámky",
         sex=("muž", "žena"),
         people=[("Ján", "Kováč"), ("Mária", "Hudáková"), ("Štefan", "Kováč"),
                 ("Zuzana", "Kováčová"), ("Ľudmila", "Šťastná"), ("Ľubomír", "Kováč")],
         places=("Žilina", "Prešov", "Nitra"), note="roľník a richtár obce Ďurčiná"),
    dict(name="slovenian-cp1250-quoted.csv", enc="cp1250", delim=",", ids="{}", dates="dmy.",
         quote=True,
         header="Št.,Priimek,Ime,Spol,Oče,Mati,Rojen,Kraj rojstva,Umrl,Opombe",
         sex=("moški", "ženska"),
         people=[("Janez", "Kovačič"), ("Marija", "Žagar"), ("Tomaž", "Kovačič"),
                 ("Ana", "Kovačič"), ("Špela", "Horvat"), ("Matjaž", "Kovačič")],
         places=("Škofja Loka", "Kranj", "Celje"), note="kmet, pozneje župan, Škofja Loka"),
    dict(name="croatian-utf8.csv", enc="utf-8", delim=";", ids="#{}", dates="dmy.",
         header="Br.;Prezime;Ime;Spol;Otac;Majka;Rođen;Mjesto rođenja;Umro;Napomene",
         sex=("muško", "žensko"),
         people=[("Ivan", "Horvat"), ("Marija", "Kovačević"), ("Josip", "Horvat"),
                 ("Ana", "Horvat"), ("Đurđa", "Babić"), ("Željko", "Horvat")],
         places=("Čakovec", "Đakovo", "Split"), note="seljak, kasnije načelnik općine"),
    dict(name="serbian-utf16le-nobom.txt", enc="utf-16-le", delim="\t", ids="{}", dates="dmy.",
         header="Redni broj\tPrezime\tIme\tPol\tOtac\tMajka\tDatum rođenja\tMesto rođenja\t"
                "Smrt\tNapomena",
         sex=("M", "Ž"),
         people=[("Dragan", "Petrović"), ("Jelena", "Nikolić"), ("Miloš", "Petrović"),
                 ("Milica", "Petrović"), ("Ljiljana", "Đorđević"), ("Nemanja", "Petrović")],
         places=("Čačak", "Niš", "Šabac"), note="zemljoradnik, kasnije predsednik opštine"),
    dict(name="romanian-utf8.csv", enc="utf-8", delim=",", ids="{}", dates="dmy.",
         header="Nr. crt.,Nume,Prenume,Sex,Tată,Mamă,Data nașterii,Locul nașterii,Deces,Observații",
         sex=("M", "F"),
         people=[("Ion", "Popescu"), ("Maria", "Ionescu"), ("Gheorghe", "Popescu"),
                 ("Elena", "Popescu"), ("Ștefania", "Țăranu"), ("Mihai", "Popescu")],
         places=("Iași", "Brașov", "Timișoara"), note="țăran, mai târziu primar în comună"),
    dict(name="greek-cp1253.csv", enc="cp1253", delim=";", ids="{}", dates="dmy/",
         header="Α/Α;Επώνυμο;Όνομα;Φύλο;Πατέρας;Μητέρα;Γέννηση;Τόπος γέννησης;Θάνατος;Σημειώσεις",
         sex=("Α", "Θ"),
         people=[("Γεώργιος", "Παπαδόπουλος"), ("Ελένη", "Νικολάου"), ("Δημήτριος", "Παπαδόπουλος"),
                 ("Μαρία", "Παπαδοπούλου"), ("Σοφία", "Γεωργίου"), ("Κωνσταντίνος", "Παπαδόπουλος")],
         places=("Αθήνα", "Πάτρα", "Λάρισα"), note="γεωργός, αργότερα πρόεδρος της κοινότητας"),
    dict(name="turkish-cp1254-caps.csv", enc="cp1254", delim=";", ids="{}", dates="dmy.",
         header="SIRA NO;SOYADI;ADI;CİNSİYET;BABA;ANNE;DOĞUM TARİHİ;DOĞUM YERİ;ÖLÜM TARİHİ;AÇIKLAMA",
         sex=("E", "K"),
         people=[("Mehmet", "Yılmaz"), ("Ayşe", "Öztürk"), ("Şükrü", "Yılmaz"),
                 ("Gül", "Yılmaz"), ("Fatma", "Doğan"), ("İsmail", "Yılmaz")],
         places=("İstanbul", "Çanakkale", "Muğla"), note="çiftçi, sonra köyün muhtarı oldu"),
    dict(name="turkish-iso8859-9.txt", enc="iso8859_9", delim="\t", ids="{}", dates="dmy.",
         header="No\tSoyadı\tAdı\tCinsiyet\tBaba no\tAnne no\tDoğum\tDoğum yeri\tÖlüm\tNotlar",
         sex=("Erkek", "Kadın"),
         people=[("Hüseyin", "Şahin"), ("Zeynep", "Çelik"), ("Ömer", "Şahin"),
                 ("Hatice", "Şahin"), ("Emine", "Aydın"), ("Yusuf", "Şahin")],
         places=("Iğdır", "Ağrı", "Kars"), note="çiftçi, sonra köyün muhtarı oldu"),
    dict(name="ukrainian-koi8u.csv", enc="koi8_u", delim=";", ids="{}", dates="dmy.",
         header="Номер;Прізвище;Ім'я;Стать;Батько;Мати;Дата народження;Місце народження;Дата смерті;"
                "Примітки",
         sex=("ч", "ж"),
         people=[("Тарас", "Шевченко"), ("Ганна", "Коваль"), ("Євген", "Шевченко"),
                 ("Ївга", "Шевченко"), ("Ірина", "Бондар"), ("Ігор", "Шевченко")],
         places=("Київ", "Львів", "Ґалаґани"), note="селянин, згодом сільський староста"),
    dict(name="russian-koi8r.csv", enc="koi8_r", delim=";", ids="{}", dates="dmy.",
         header="Номер;Фамилия;Имя;Пол;Отец;Мать;Дата рождения;Место рождения;Дата смерти;Примечания",
         sex=("м", "ж"),
         people=[("Пётр", "Иванов"), ("Анна", "Петрова"), ("Иван", "Иванов"),
                 ("Ольга", "Иванова"), ("Елена", "Сидорова"), ("Сергей", "Иванов")],
         places=("Москва", "Тверь", "Рязань"), note="крестьянин, позднее сельский староста"),
    dict(name="russian-iso8859-5.csv", enc="iso8859_5", delim=",", ids="{}", dates="dmy.",
         header="Код,Фамилия,Имя,Пол,Отец,Мать,Рождение,Место,Смерть,Заметки",
         sex=("мужской", "женский"),
         people=[("Алексей", "Смирнов"), ("Дарья", "Козлова"), ("Николай", "Смирнов"),
                 ("Татьяна", "Смирнова"), ("Юлия", "Морозова"), ("Дмитрий", "Смирнов")],
         places=("Казань", "Самара", "Пермь"), note="купец второй гильдии, городской голова"),
    dict(name="lithuanian-iso8859-13.csv", enc="iso8859_13", delim=";", ids="{}", dates="ymd-",
         header="Nr.;Pavardė;Vardai;Lytis;Tėvas;Motina;Gimė;Gimimo vieta;Mirė;Pastabos",
         sex=("V", "M"),
         people=[("Jonas", "Kazlauskas"), ("Ona", "Petrauskienė"), ("Vytautas", "Kazlauskas"),
                 ("Rūta", "Kazlauskaitė"), ("Aušra", "Žukauskaitė"), ("Žygimantas", "Kazlauskas")],
         places=("Šiauliai", "Panevėžys", "Kaunas"), note="ūkininkas, vėliau seniūnas Šiaulių krašte"),
    dict(name="latvian-cp1257.csv", enc="cp1257", delim=";", ids="{}", dates="dmy.",
         header="Nr.p.k.;Uzvārds;Vārdi;Dzimums;Tēvs;Māte;Dzimis;Dzimšanas vieta;Miris;Piezīmes",
         sex=("V", "S"),
         people=[("Jānis", "Bērziņš"), ("Anna", "Kalniņa"), ("Pēteris", "Bērziņš"),
                 ("Līga", "Bērziņa"), ("Ieva", "Ozoliņa"), ("Kārlis", "Bērziņš")],
         places=("Rīga", "Cēsis", "Jelgava"), note="zemnieks, vēlāk pagasta vecākais Cēsīs"),
    dict(name="icelandic-iso8859-1.csv", enc="iso8859_1", delim=";", ids="{}", dates="dmy.",
         header="Nr.;Kenninafn;Eiginnafn;Kyn;Faðir;Móðir;Fædd(ur);Fæðingarstaður;Dánardagur;"
                "Athugasemdir",
         sex=("KK", "KVK"),
         people=[("Jón", "Guðmundsson"), ("Guðrún", "Þórsdóttir"), ("Sigurður", "Jónsson"),
                 ("Þóra", "Jónsdóttir"), ("Ásta", "Ólafsdóttir"), ("Ólafur", "Sigurðsson")],
         places=("Reykjavík", "Ísafjörður", "Akureyri"), note="bóndi og síðar hreppstjóri á Ísafirði"),
    dict(name="catalan-cp850.txt", enc="cp850", delim=";", ids="{}", dates="dmy/",
         header="Núm.;Cognoms;Nom de pila;Sexe;Pare;Mare;Naixement;Lloc de naixement;Defunció;"
                "Observacions",
         sex=("H", "D"),
         people=[("Josep", "Puig"), ("Mercè", "Ferrer"), ("Jordi", "Puig"),
                 ("Núria", "Puig"), ("Montserrat", "Vilà"), ("Martí", "Puig")],
         places=("Girona", "Lleida", "Reus"), note="pagès, després batlle del poble de Girona"),
    dict(name="afrikaans-cp437.csv", enc="cp437", delim=",", ids="{}", dates="ymd-",
         header="Nommer,Van,Voorname,Geslag,Vader,Moeder,Gebore,Geboorteplek,Oorlede,Notas",
         sex=("M", "V"),
         people=[("Piet", "Du Preez"), ("Marié", "Botha"), ("Koos", "Du Preez"),
                 ("Elmé", "Du Preez"), ("Anél", "Nel"), ("Hendré", "Du Preez")],
         places=("Paarl", "Worcester", "Graaff-Reinet"), note="boer, later burgemeester van die dorp"),
    dict(name="quebec-macroman.csv", enc="mac_roman", delim=";", ids="{}", dates="ymd-",
         header="No;Nom;Prénoms;Sexe;Père;Mère;Date de naissance;Lieu de naissance;Décès;Remarques",
         sex=("H", "F"),
         people=[("Jean-Baptiste", "Tremblay"), ("Marie-Ève", "Gagnon"), ("Éloi", "Tremblay"),
                 ("Thérèse", "Tremblay"), ("Cécile", "Bélanger"), ("Honoré", "Tremblay")],
         places=("Québec", "Trois-Rivières", "Lévis"), note="cultivateur, puis maire de la paroisse"),
    dict(name="hebrew-cp1255.csv", enc="cp1255", delim=",", ids="{}", dates="dmy/",
         header="מספר,שם משפחה,שם פרטי,מין,אב,אם,תאריך לידה,מקום לידה,פטירה,הערות",
         sex=("ז", "נ"),
         people=[("משה", "כהן"), ("שרה", "לוי"), ("דוד", "כהן"), ("רחל", "כהן"),
                 ("לאה", "מזרחי"), ("יוסף", "כהן")],
         places=("ירושלים", "צפת", "חיפה"), note="סוחר ואחר כך ראש הקהילה בצפת"),
    dict(name="arabic-cp1256.csv", enc="cp1256", delim=";", ids="{}", dates="dmy/",
         header="الرقم;اللقب;الاسم;الجنس;الأب;الأم;تاريخ الميلاد;مكان الميلاد;الوفاة;ملاحظات",
         sex=("ذكر", "أنثى"),
         people=[("محمد", "حداد"), ("فاطمة", "خوري"), ("أحمد", "حداد"), ("مريم", "حداد"),
                 ("ليلى", "نصار"), ("يوسف", "حداد")],
         places=("بيروت", "طرابلس", "صيدا"), note="تاجر ثم رئيس البلدية في صيدا"),
    dict(name="italian-unknown-header.csv", enc="cp1252", delim=";", ids="{}", dates="dmy/",
         header="Progressivo;Casato;Nomi;M/F;Genitore 1;Genitore 2;Nascita il;Comune;Morte il;"
                "Annotazioni varie",
         sex=("M", "F"),
         people=[("Giuseppe", "Rossi"), ("Lucia", "Bianchi"), ("Niccolò", "Rossi"),
                 ("Caterina", "Rossi"), ("Rosa", "Esposito"), ("Antonio", "Rossi")],
         places=("Forlì", "Cesena", "Rimini"), note="contadino, poi sindaco del comune di Forlì"),
    # Columns in another order: given, surname, id, born, place, sex, mother, father, note, died.
    dict(name="english-shuffled-utf8.csv", enc="utf-8", delim=",", ids="I {}", dates="dmy/",
         order=[2, 1, 0, 6, 7, 3, 5, 4, 9, 8],
         header="Given Names,Surnames,Person No.,Date of Birth,Birth Town,Gender,Mother's ID,"
                "Father's ID,Remarks,Date of Death",
         sex=("Male", "Female"),
         people=[("John Henry", "Smith"), ("Mary", "O'Brien"), ("William", "Smith"),
                 ("Elizabeth", "Smith"), ("Sarah", "Jones"), ("Thomas", "Smith")],
         places=("Leeds", "Cork", "York"), note="farmer, later mayor of the town of Leeds"),
    dict(name="danish-shuffled-no-known-header.csv", enc="cp1252", delim=";", ids="{}",
         dates="dmy.", order=[0, 3, 2, 1, 6, 7, 8, 4, 5, 9],
         header="Løbenr;Køn;Fornavn(e);Efternavn(e);Født den;Sted;Død den;Fars nr;Mors nr;Noter",
         sex=("M", "K"),
         people=[("Søren", "Jørgensen"), ("Ane", "Møller"), ("Jens", "Jørgensen"),
                 ("Karen", "Jørgensen"), ("Mette", "Bæk"), ("Niels", "Jørgensen")],
         places=("Århus", "Ølgod", "Skærbæk"), note="gårdmand, senere sognefoged i Ølgod sogn"),
    dict(name="norwegian-no-header.csv", enc="utf-8", delim=",", ids="{}", dates="dmy.",
         header=None, sex=("M", "K"),
         people=[("Ola", "Nordmann"), ("Kari", "Bråten"), ("Per", "Nordmann"),
                 ("Åse", "Nordmann"), ("Inger", "Sørlie"), ("Bjørn", "Nordmann")],
         places=("Tromsø", "Bodø", "Ålesund"), note="gårdbruker og senere ordfører i Tromsø"),
]


def date(d, form):
    day, month, year = d
    if form == "dmy.":
        return "%02d.%02d.%d" % (day, month, year)
    if form == "dmy/":
        return "%d/%d/%d" % (day, month, year)
    if form == "ymd.":
        return "%d.%02d.%02d" % (year, month, day)
    return "%d-%02d-%02d" % (year, month, day)


def gedcom_date(d):
    return "%d %s %d" % (d[0], MONTHS[d[1] - 1], d[2])


def main():
    for e in EXPORTS:
        ref = lambda n: e["ids"].format(n)
        lines = list(e.get("title", []))
        if e["header"] is not None:
            lines.append(e["header"])
        place = {1: 0, 2: 1, 3: 0, 4: 0, 5: 2, 6: 0}
        truth = []
        for n in range(1, 7):
            given, surname = e["people"][n - 1]
            fields = [ref(n), surname, given, e["sex"][SEX[n]],
                      ref(FATHER[n]) if n in FATHER else "", ref(MOTHER[n]) if n in MOTHER else "",
                      date(DATES[n], e["dates"]), e["places"][place[n]],
                      date(DEATH, e["dates"]) if n == 1 else "", e["note"] if n == 1 else ""]
            if "order" in e:
                fields = [fields[k] for k in e["order"]]
            # Quoted where the program quotes: every field, or those that hold the delimiter.
            fields = ['"%s"' % f if e.get("quote") or e["delim"] in f else f for f in fields]
            lines.append(e["delim"].join(fields))
            if n == 2:
                lines.append("")  # a blank line between the families
            truth.append("P|%d|%s /%s/|%s|%s|%s|%s|%s" % (
                n, given, surname, "MF"[SEX[n]], gedcom_date(DATES[n]), e["places"][place[n]],
                gedcom_date(DEATH) if n == 1 else "", e["note"] if n == 1 else ""))
        truth += ["F|1|2|3,4", "F|3|5|6"]
        text = "\r\n".join(lines) + "\r\n"
        with open(os.path.join(HERE, e["name"]), "wb") as f:
            f.write(text.encode(e["enc"]))
        base = os.path.splitext(e["name"])[0]
        with open(os.path.join(HERE, base + ".truth"), "w", encoding="utf-8") as f:
            f.write("\n".join(truth) + "\n")


if __name__ == "__main__":
    main()
