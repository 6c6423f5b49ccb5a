#!/usr/bin/env python3
"""Reads the tags of a PDF as qpdf finds them (qpdf --json), for the tests of PDFs printed in
parts and joined: that every page's /StructParents is a key of the structure tree's parent tree
whose elements are marked on that very page, that the parent tree is a well-formed number tree
(its kids' limits in order, around their keys) under /ParentTreeNextKey, and that every kid of
the structure tree's root names the root as its parent. Prints "pages P, keys K, elements E" and
exits 0, or prints what is wrong and exits 1.

    read_pdf_tags.py FILE.pdf
"""

import json
import subprocess
import sys


def main(path):
    report = json.loads(subprocess.run(["qpdf", "--json", path], check=True,
                                       capture_output=True).stdout)
    objects = report["qpdf"][1]

    def get(ref):
        held = objects["obj:" + ref]
        return held["value"] if "value" in held else held["stream"]["dict"]

    def resolved(value):
        return get(value) if isinstance(value, str) and value.endswith(" R") else value

    catalog = get(objects["trailer"]["value"]["/Root"])

    def pages(ref):
        node = get(ref)
        if node["/Type"] == "/Page":
            return [ref]
        return [page for kid in node["/Kids"] for page in pages(kid)]

    root_ref = catalog["/StructTreeRoot"]
    root = get(root_ref)
    next_key = root["/ParentTreeNextKey"]

    def entries(node, low, high):
        """The keys and values of the number tree `node`, within the limits [low, high]."""
        if "/Limits" in node:
            first, last = node["/Limits"]
            if first > last or first < low or last > high:
                raise ValueError(f"limits {node['/Limits']} outside [{low}, {high}]")
            low, high = first, last
        found = []
        if "/Nums" in node:
            nums = node["/Nums"]
            found += [(nums[i], nums[i + 1]) for i in range(0, len(nums), 2)]
        for kid in node.get("/Kids", []):
            found += entries(get(kid), low, high)
        keys = [key for key, _ in found]
        if keys != sorted(set(keys)) or any(key < low or key > high for key in keys):
            raise ValueError(f"keys out of order or outside [{low}, {high}]")
        return found

    tree = dict(entries(get(root["/ParentTree"]), 0, next_key - 1))
    elements = 0
    page_refs = pages(catalog["/Pages"])
    for number, page in enumerate(page_refs, 1):
        key = get(page)["/StructParents"]
        if key not in tree:
            raise ValueError(f"page {number}: key {key} not in the parent tree")
        for element in resolved(tree[key]):
            if get(element).get("/Pg") != page:
                raise ValueError(f"page {number}: element {element} is marked on another page")
            elements += 1
    kids = root["/K"] if isinstance(root["/K"], list) else [root["/K"]]
    for kid in kids:
        if get(kid).get("/P") != root_ref:
            raise ValueError(f"the structure tree's kid {kid} has another parent")
    print(f"pages {len(page_refs)}, keys {len(tree)}, elements {elements}")


if __name__ == "__main__":
    try:
        main(sys.argv[1])
    except (ValueError, KeyError, TypeError) as error:
        print(f"{sys.argv[1]}: {error!r}")
        sys.exit(1)
