#!/usr/bin/env python3
"""Writes people.xlsx and people.ods, the two workbooks of the page's test: the same small
sheet (a header, a date cell, a number, a text with a comma and quotes, an empty row, a cell
left out) before a second sheet. people.csv is what the page must make of the first sheet."""
import datetime
import zipfile

# A cell: (text, kind) with kind "s" text, "n" number, "d" date.
ROWS = [
    [("Id", "s"), ("Surname", "s"), ("Given", "s"), ("Sex", "s"), ("Father", "s"), ("Mother", "s"), ("Born", "s"), ("Notes", "s")],
    [("1", "n"), ("Lind", "s"), ("Erik", "s"), ("M", "s"), None, None, ("1901-02-04", "d"), ('Farmer, "the elder"', "s")],
    [],
    [("2", "n"), ("Holm", "s"), ("Maria", "s"), ("F", "s"), None, None, ("1824", "n"), ("Ås", "s")],
    [("3", "n"), ("Lind", "s"), ("Carl", "s"), ("M", "s"), ("1", "n"), ("2", "n"), ("1850-03-12", "s")],
]


def esc(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;")


def xlsx(path):
    strings = []
    rows = []
    for r, row in enumerate(ROWS, 1):
        if not row:
            continue
        cells = []
        for c, cell in enumerate(row):
            if cell is None:
                continue
            ref = "ABCDEFGH"[c] + str(r)
            text, kind = cell
            if kind == "s" and c == 7 and r == 4:  # an inline string
                cells.append(f'<c r="{ref}" t="inlineStr"><is><t>{esc(text)}</t></is></c>')
            elif kind == "s":
                strings.append(text)
                cells.append(f'<c r="{ref}" t="s"><v>{len(strings) - 1}</v></c>')
            elif kind == "d":
                serial = (datetime.date.fromisoformat(text) - datetime.date(1899, 12, 30)).days
                cells.append(f'<c r="{ref}" s="1"><v>{serial}</v></c>')
            else:
                cells.append(f'<c r="{ref}"><v>{text}</v></c>')
        rows.append(f'<row r="{r}">{"".join(cells)}</row>')
    ns = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
    rel = 'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>')
        z.writestr("xl/workbook.xml", f'<?xml version="1.0"?><workbook {ns} {rel}><sheets>'
                   '<sheet name="People" sheetId="1" r:id="rId1"/><sheet name="Other" sheetId="2" r:id="rId2"/>'
                   '</sheets></workbook>')
        z.writestr("xl/_rels/workbook.xml.rels", '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   '<Relationship Id="rId1" Type="worksheet" Target="worksheets/sheet1.xml"/>'
                   '<Relationship Id="rId2" Type="worksheet" Target="/xl/worksheets/sheet2.xml"/></Relationships>')
        z.writestr("xl/styles.xml", f'<?xml version="1.0"?><styleSheet {ns}><cellXfs count="2">'
                   '<xf numFmtId="0"/><xf numFmtId="14"/></cellXfs></styleSheet>')
        sst = "".join(f"<si><t>{esc(s)}</t></si>" for s in strings)
        z.writestr("xl/sharedStrings.xml", f'<?xml version="1.0"?><sst {ns}>{sst}</sst>')
        z.writestr("xl/worksheets/sheet1.xml", f'<?xml version="1.0"?><worksheet {ns}><sheetData>{"".join(rows)}</sheetData></worksheet>')
        z.writestr("xl/worksheets/sheet2.xml", f'<?xml version="1.0"?><worksheet {ns}><sheetData><row r="1"><c r="A1"><v>9</v></c></row></sheetData></worksheet>')


def ods(path):
    rows = []
    for row in ROWS:
        if not row:
            rows.append('<table:table-row><table:table-cell table:number-columns-repeated="8"/></table:table-row>')
            continue
        cells = []
        for cell in row:
            if cell is None:
                cells.append("<table:table-cell/>")
                continue
            text, kind = cell
            if kind == "n":
                cells.append(f'<table:table-cell office:value-type="float" office:value="{text}"><text:p>{text}</text:p></table:table-cell>')
            elif kind == "d":
                cells.append(f'<table:table-cell office:value-type="date" office:date-value="{text}T00:00:00"><text:p>04.02.01</text:p></table:table-cell>')
            else:
                cells.append(f'<table:table-cell office:value-type="string"><text:p>{esc(text)}</text:p></table:table-cell>')
        cells.append('<table:table-cell table:number-columns-repeated="1016"/>')
        rows.append(f'<table:table-row>{"".join(cells)}</table:table-row>')
    rows.append('<table:table-row table:number-rows-repeated="1048571"><table:table-cell table:number-columns-repeated="1024"/></table:table-row>')
    content = ('<?xml version="1.0"?><office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
               'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0">'
               '<office:body><office:spreadsheet>'
               f'<table:table table:name="People">{"".join(rows)}</table:table>'
               '<table:table table:name="Other"><table:table-row><table:table-cell office:value-type="float" office:value="9"/></table:table-row></table:table>'
               '</office:spreadsheet></office:body></office:document-content>')
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr(zipfile.ZipInfo("mimetype"), "application/vnd.oasis.opendocument.spreadsheet")
        z.writestr("content.xml", content)
        z.writestr("META-INF/manifest.xml", '<?xml version="1.0"?><manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0"/>')


if __name__ == "__main__":
    xlsx("people.xlsx")
    ods("people.ods")
