#!/usr/bin/python3
"""Reads a Word document as Word's readers do, for mathpaper-print's tests.

  read_docx.py paragraphs FILE
                            python-docx opens FILE and prints the text of every paragraph of
                            its body, one a line (no-break spaces as spaces), with the name of
                            its style and a tab before it; exits with 77 when python-docx is not
                            installed
  read_docx.py edit FILE OUT
                            python-docx makes the edits a teacher makes and saves them as OUT:
                            a header and a footer on every page (HEADER, FOOTER), and on the
                            sheets (the pages with blanks), by the paper's place p from 0: where
                            p is 3, 7 or 11 a picture 30 mm high and all red in its 3rd
                            question; otherwise, for even p, a title of two lines (TITLE) and
                            a paragraph HEADING below the blanks, and for odd p a question
                            INSERTED after the 7th; exits with 77 as above
  read_docx.py parts FILE   Python's own zip and XML readers: one line for each entry of the
                            archive ("entry NAME"), then facts of the document:
                            "run-formatting TAG" for each run property that is no style,
                            "paragraph-without-style", "style ID TYPE SIZE LINE RULE" for each
                            style, "gallery ID" for each style of the quick-style gallery,
                            "fonts ASCII EASTASIA" and "east-asian-language LANG" of the style
                            Normal, "numbered STYLE" for each paragraph in a list, and
                            "section COLUMNS HEADER FOOTER" for each section (distances in
                            twentieths of a point)
"""
import sys
import zipfile
import xml.etree.ElementTree as ET

W = "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}"


HEADER = "北京市第一中学数学组"
FOOTER = "第一学期期中考试"
TITLE = "北京市海淀区第一百零一中学二〇二六至二〇二七学年度第一学期期中考试七年级数学试卷"
HEADING = "一、计算题（每小题 3 分，共 90 分）"
INSERTED = "99 + 1 = _________"


def python_docx():
    try:
        import docx
    except ImportError:
        print("python-docx is not installed (Debian package python3-docx)")
        sys.exit(77)
    return docx


def paragraphs(path):
    document = python_docx().Document(path)
    for paragraph in document.paragraphs:
        print(paragraph.style.name + "\t" + paragraph.text.replace("\u00a0", " "))


def red_png(path):
    """A picture of 60 by 60 red pixels."""
    import struct
    import zlib

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    rows = b"".join(b"\x00" + b"\xff\x00\x00" * 60 for _ in range(60))
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 60, 60, 8, 2, 0, 0, 0))
                  + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def edit(path, out):
    import copy
    docx = python_docx()
    from docx.shared import Mm
    from docx.text.paragraph import Paragraph
    document = docx.Document(path)
    document.sections[0].header.paragraphs[0].text = HEADER
    document.sections[0].footer.paragraphs[0].text = FOOTER
    picture = out + ".png"
    red_png(picture)
    body = document.paragraphs
    sheet = -1
    for i, paragraph in enumerate(body):
        if paragraph.style.name != "姓名栏":
            continue
        sheet += 1
        title = body[i - 2]
        questions = []
        for later in body[i + 1:]:
            if later.style.name.startswith("题目"):
                questions.append(later)
            elif questions:
                break
        if sheet in (3, 7, 11):
            questions[2].add_run().add_picture(picture, height=Mm(30))
        elif sheet % 2 == 0:
            title.runs[0].text = TITLE
            body[i + 1].insert_paragraph_before(HEADING, style="Normal")
        else:
            seventh = questions[6]
            added = copy.deepcopy(seventh._p)
            seventh._p.addnext(added)
            inserted = Paragraph(added, seventh._parent)
            for run in inserted.runs:
                run._r.getparent().remove(run._r)
            inserted.add_run(INSERTED)
    document.save(out)


def parts(path):
    with zipfile.ZipFile(path) as archive:
        bad = archive.testzip()
        if bad is not None:
            print("corrupt " + bad)
        for name in archive.namelist():
            print("entry " + name)
            if name.endswith(".xml") or name.endswith(".rels"):
                ET.fromstring(archive.read(name))
        document = ET.fromstring(archive.read("word/document.xml"))
        styles = ET.fromstring(archive.read("word/styles.xml"))
    for properties in document.iter(W + "rPr"):
        for child in properties:
            if child.tag != W + "rStyle":
                print("run-formatting " + child.tag.replace(W, ""))
    for paragraph in document.iter(W + "p"):
        style = paragraph.find(W + "pPr/" + W + "pStyle")
        if style is None:
            print("paragraph-without-style")
        elif paragraph.find(W + "pPr/" + W + "numPr") is not None:
            print("numbered " + style.get(W + "val"))
    for section in document.iter(W + "sectPr"):
        columns = section.find(W + "cols")
        margins = section.find(W + "pgMar")
        print("section %s %s %s" % (
            columns.get(W + "num", "1") if columns is not None else "1",
            margins.get(W + "header"), margins.get(W + "footer")))
    for style in styles.iter(W + "style"):
        size = style.find(W + "rPr/" + W + "sz")
        spacing = style.find(W + "pPr/" + W + "spacing")
        print("style %s %s %s %s %s" % (
            style.get(W + "styleId"), style.get(W + "type"),
            size.get(W + "val") if size is not None else "-",
            spacing.get(W + "line") if spacing is not None else "-",
            spacing.get(W + "lineRule") if spacing is not None else "-"))
        if style.find(W + "qFormat") is not None:
            print("gallery " + style.get(W + "styleId"))
        if style.get(W + "styleId") == "Normal":
            fonts = style.find(W + "rPr/" + W + "rFonts")
            language = style.find(W + "rPr/" + W + "lang")
            print("fonts %s %s" % (fonts.get(W + "ascii"), fonts.get(W + "eastAsia")))
            print("east-asian-language " + language.get(W + "eastAsia"))


if __name__ == "__main__":
    {"paragraphs": paragraphs, "parts": parts, "edit": edit}[sys.argv[1]](*sys.argv[2:])
