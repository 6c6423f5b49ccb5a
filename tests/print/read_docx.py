#!/usr/bin/python3
"""Reads a Word document as Word's readers do, for mathpaper-print's tests.

  read_docx.py cells FILE   python-docx opens FILE and prints the text of every table cell, one
                            a line (no-break spaces as spaces), a line "--" after each table;
                            exits with 77 when python-docx is not installed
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


def cells(path):
    try:
        import docx
    except ImportError:
        print("python-docx is not installed (Debian package python3-docx)")
        sys.exit(77)
    document = docx.Document(path)
    for table in document.tables:
        for row in table.rows:
            for cell in row.cells:
                print(cell.text.replace("\u00a0", " "))
        print("--")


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
    {"cells": cells, "parts": parts}[sys.argv[1]](sys.argv[2])
