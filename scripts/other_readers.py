#!/usr/bin/env python3
"""What other readers read of an RTF file, as a plain structural summary.

    other_readers.py [options] FILE...
    other_readers.py [options] --compare ORIGINAL SAVED

LibreOffice (converted to ODT), AbiWord (to its own XML) and pandoc (to its JSON tree) each
read the file; whichever of them is installed. For each reader the summary lists tables as rows
of cells with their texts, pictures (format, pixel size, shown size, a hash of the bytes the
reader exports), links with their texts, fields, footnotes and endnotes, comments, bookmarks,
headers and footers and the document's information. Texts are trimmed and their white space
collapsed, so that two files that read alike give the same lines.

--compare reads both files and prints, reader by reader, the lines that differ; the exit status
is 0 when every reader read the same of both, 1 when one did not, 2 on an error.

Needs Python 3 only; the readers come from Debian's libreoffice-writer-nogui, abiword and pandoc.
Standard library only, so that it runs on a fresh machine as it is.
"""

import argparse
import base64
import difflib
import hashlib
import json
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import urllib.parse
import xml.etree.ElementTree as ET
import zipfile
from concurrent.futures import ThreadPoolExecutor

READERS = ("libreoffice", "abiword", "pandoc")


class Summary:
    """The structures one reader saw in one file, in document order within each kind."""

    def __init__(self):
        self.tables = []  # (name, rows); rows: list of lists of cell strings
        self.pictures = []
        self.links = []
        self.fields = []
        self.notes = []
        self.comments = []
        self.bookmarks = []
        self.parts = []  # headers and footers: "header: text"
        self.info = []
        self.error = None
        self.children = {}

    def table_name(self, parent):
        """1, 2, ... for tables in the text; 1.1, 1.2, ... for the tables in table 1's cells."""
        n = self.children.get(parent, 0) + 1
        self.children[parent] = n
        return str(n) if parent is None else "%s.%d" % (parent, n)

    def lines(self):
        if self.error:
            return ["error: " + self.error]
        out = []
        for name, rows in self.tables:
            widths = sorted({len(r) for r in rows})
            out.append("table %s: %d rows, %s cells a row" % (
                name, len(rows), "/".join(str(w) for w in widths) or "0"))
            for i, row in enumerate(rows, 1):
                out.append("  row %d: %s" % (i, " | ".join(row)))
        for i, p in enumerate(self.pictures, 1):
            out.append("picture %d: %s" % (i, p))
        out += ["link %s" % s for s in self.links]
        out += ["field %s" % s for s in self.fields]
        out += self.notes
        out += ["comment %s" % s for s in self.comments]
        out += ["bookmark %s" % s for s in self.bookmarks]
        out += self.parts
        out += ["info %s" % s for s in self.info]
        return out or ["(no tables, pictures, links, fields, notes or parts)"]


def quoted(text):
    """A text as one line: white space collapsed, paragraph ends as \\n. Empty paragraphs
    are left out: readers differ in the empty paragraphs they add around tables and notes."""
    paragraphs = [re.sub(r"\s+", " ", p).strip() for p in text.split("\n")]
    paragraphs = [p for p in paragraphs if p]
    return json.dumps("\\n".join(paragraphs), ensure_ascii=False).replace("\\\\n", "\\n")


def twips(length):
    """An ODF or AbiWord length ("2.54cm", "1.5in", "12pt") in twips, or None."""
    m = re.fullmatch(r"\s*(-?[0-9.]+)\s*(cm|mm|in|inch|pt|pc|px|twip)?\s*", length or "")
    if not m:
        return None
    factor = {"cm": 1440 / 2.54, "mm": 144 / 2.54, "in": 1440, "inch": 1440, "pt": 20,
              "pc": 240, "px": 15, "twip": 1, None: 1}[m.group(2)]
    return round(float(m.group(1)) * factor)


def image_description(data):
    """Format and pixel size of image bytes, read from their headers."""
    fmt, size = "unknown", None
    if data.startswith(b"\x89PNG\r\n\x1a\n") and len(data) >= 24:
        fmt, size = "png", struct.unpack(">II", data[16:24])
    elif data.startswith(b"\xff\xd8"):
        fmt = "jpeg"
        i = 2
        while i + 9 < len(data):
            if data[i] != 0xFF:
                break
            marker = data[i + 1]
            if marker in (0xD8, 0x01) or 0xD0 <= marker <= 0xD7:
                i += 2
                continue
            length = struct.unpack(">H", data[i + 2:i + 4])[0]
            if 0xC0 <= marker <= 0xCF and marker not in (0xC4, 0xC8, 0xCC):
                h, w = struct.unpack(">HH", data[i + 5:i + 9])
                size = (w, h)
                break
            i += 2 + length
    elif data[:6] in (b"GIF87a", b"GIF89a") and len(data) >= 10:
        fmt, size = "gif", struct.unpack("<HH", data[6:10])
    elif data.startswith(b"BM") and len(data) >= 26:
        w, h = struct.unpack("<ii", data[18:26])
        fmt, size = "bmp", (w, abs(h))
    elif data.startswith(b"\xd7\xcd\xc6\x9a") or data[:4] in (b"\x01\x00\x09\x00", b"\x02\x00\x09\x00"):
        fmt = "wmf"
    elif data[:4] == b"\x01\x00\x00\x00" and data[40:44] == b" EMF":
        fmt = "emf"
    elif data.lstrip()[:5] in (b"<?xml", b"<svg ") or b"<svg" in data[:512]:
        fmt = "svg"
    elif data[:4] in (b"II*\x00", b"MM\x00*"):
        fmt = "tiff"
    pixels = "%dx%d px" % size if size else "? px"
    return fmt, pixels


def picture_line(data, width, height, where):
    fmt, pixels = image_description(data)
    shown = "%sx%s twips" % (width if width is not None else "?", height if height is not None else "?")
    digest = hashlib.sha256(data).hexdigest()[:16]
    return "%s %s, shown %s, %d bytes, sha256 %s%s" % (fmt, pixels, shown, len(data), digest, where)


# --- LibreOffice: the ODT it writes -------------------------------------------------------

NS = {
    "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
    "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
    "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
    "draw": "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0",
    "style": "urn:oasis:names:tc:opendocument:xmlns:style:1.0",
    "svg": "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0",
    "xlink": "http://www.w3.org/1999/xlink",
    "dc": "http://purl.org/dc/elements/1.1/",
    "meta": "urn:oasis:names:tc:opendocument:xmlns:meta:1.0",
    "field": "urn:openoffice:names:experimental:ooo-ms-interop:xmlns:field:1.0",
    "loext": "urn:org:documentfoundation:names:experimental:office:xmlns:loext:1.0",
}


def q(name):
    prefix, local = name.split(":")
    return "{%s}%s" % (NS[prefix], local)


# Text elements that are fields: their content is the field's last result.
ODF_FIELDS = {q("text:" + n) for n in (
    "page-number", "page-count", "page-continuation", "date", "time", "author-name",
    "author-initials", "title", "subject", "description", "keywords", "file-name",
    "sender-firstname", "sender-lastname", "sender-company", "chapter", "sequence",
    "sequence-ref", "bookmark-ref", "reference-ref", "note-ref", "user-field-get",
    "user-defined", "variable-get", "variable-set", "expression", "text-input", "drop-down",
    "database-display", "database-name", "database-next", "hidden-text", "conditional-text",
    "placeholder", "initial-creator", "creation-date", "creation-time", "modification-date",
    "modification-time", "print-date", "print-time", "editing-cycles", "editing-duration",
    "word-count", "character-count", "paragraph-count", "page-variable-get",
    "bibliography-mark", "template-name", "creator", "script", "execute-macro")}
ODF_BLOCK_INDEXES = {q("text:" + n) for n in (
    "table-of-content", "alphabetical-index", "illustration-index", "object-index",
    "user-index", "table-index", "bibliography")}


class OdtReader:
    def __init__(self, archive, path, source_folder):
        self.zip = archive
        self.path = path
        self.source_folder = source_folder
        self.summary = Summary()
        self.where = ""

    def target(self, href):
        """A link target as the RTF file gave it: LibreOffice writes file names relative to the
        package (as a folder) and percent-encoded, so a name is resolved back against the folder
        of the file read."""
        if not href or href.startswith("#") or re.match(r"[A-Za-z][A-Za-z0-9+.-]*:", href):
            return href
        resolved = os.path.normpath(os.path.join(self.path, urllib.parse.unquote(href)))
        if resolved.startswith(self.source_folder + os.sep):
            return resolved[len(self.source_folder) + 1:]
        return resolved

    def read(self):
        content = ET.fromstring(self.zip.read("content.xml"))
        body = content.find("office:body/office:text", NS)
        if body is not None:
            self.blocks(body)
        if "styles.xml" in self.zip.namelist():
            styles = ET.fromstring(self.zip.read("styles.xml"))
            self.page_parts(styles)
        if "meta.xml" in self.zip.namelist():
            self.meta(ET.fromstring(self.zip.read("meta.xml")))
        return self.summary

    def page_parts(self, styles):
        seen = set()
        for page in styles.iterfind("office:master-styles/style:master-page", NS):
            for part in page:
                kind = part.tag.split("}")[1]
                if not (kind.startswith("header") or kind.startswith("footer")):
                    continue
                if part.get(q("style:display")) == "false":
                    continue
                self.where = " (in %s)" % kind
                text = "\n".join(self.blocks(part))
                self.where = ""
                line = "%s: %s" % (kind, quoted(text))
                if line not in seen:
                    seen.add(line)
                    self.summary.parts.append(line)

    def meta(self, root):
        m = root.find("office:meta", NS)
        if m is None:
            return
        for tag, label in (("dc:title", "title"), ("meta:initial-creator", "author"),
                           ("dc:subject", "subject"), ("meta:keyword", "keywords"),
                           ("dc:description", "comment"), ("meta:creation-date", "created")):
            for e in m.iterfind(tag, NS):
                self.summary.info.append("%s %s" % (label, quoted(e.text or "")))
        # RTF's operator, company and the like become user-defined properties.
        for e in m.iterfind("meta:user-defined", NS):
            self.summary.info.append("%s %s" % (e.get(q("meta:name"), "").lower(), quoted(e.text or "")))

    def blocks(self, parent):
        """The paragraphs under parent, as strings; registers what they hold."""
        out = []
        for e in parent:
            if e.tag in (q("text:p"), q("text:h")):
                out.append(self.inline(e))
            elif e.tag == q("table:table"):
                out.append(self.table(e, None))
            elif e.tag == q("text:sequence-decls") or e.tag == q("text:tracked-changes"):
                continue
            elif e.tag in ODF_BLOCK_INDEXES:
                body = e.find("text:index-body", NS)
                text = "\n".join(self.blocks(body)) if body is not None else ""
                self.summary.fields.append("%s %s" % (e.tag.split("}")[1], quoted(text)))
                out.append(text)
            else:
                out += self.blocks(e)
        return out

    def table(self, element, parent_name):
        name = self.summary.table_name(parent_name)
        rows = []
        self.summary.tables.append((name + self.where, rows))
        for row in self.rows(element):
            cells = []
            for cell in row:
                if cell.tag == q("table:covered-table-cell"):
                    cells.append("(merged)")
                elif cell.tag == q("table:table-cell"):
                    parts = []
                    for child in cell:
                        if child.tag == q("table:table"):
                            parts.append(self.table(child, name))
                        else:
                            parts += self.blocks_of(child)
                    text = quoted("\n".join(parts))
                    span = (int(cell.get(q("table:number-columns-spanned"), "1")),
                            int(cell.get(q("table:number-rows-spanned"), "1")))
                    if span != (1, 1):
                        text += " (spans %dx%d)" % span
                    repeat = int(cell.get(q("table:number-columns-repeated"), "1"))
                    cells += [text] * repeat
            rows.append(cells)
        return "[table %s]" % name

    def blocks_of(self, e):
        if e.tag in (q("text:p"), q("text:h")):
            return [self.inline(e)]
        return self.blocks(e)

    def rows(self, parent):
        # Rows stand in the table or in its header-rows and row-group children, never deeper.
        for e in parent:
            if e.tag == q("table:table-row"):
                yield e
            elif e.tag in (q("table:table-header-rows"), q("table:table-rows"), q("table:table-row-group")):
                yield from self.rows(e)

    def inline(self, e):
        parts = [e.text or ""]
        for c in e:
            tag = c.tag
            if tag == q("text:s"):
                parts.append(" " * int(c.get(q("text:c"), "1")))
            elif tag == q("text:tab"):
                parts.append("\t")
            elif tag == q("text:line-break"):
                parts.append(" ")
            elif tag == q("text:a"):
                text = self.inline(c)
                self.summary.links.append("%s %s" % (quoted(self.target(c.get(q("xlink:href"), ""))), quoted(text)))
                parts.append(text)
            elif tag == q("text:note"):
                cls = c.get(q("text:note-class"), "footnote")
                mark = c.findtext("text:note-citation", "", NS)
                index = len(self.summary.notes)
                self.summary.notes.append(None)
                body = c.find("text:note-body", NS)
                text = "\n".join(self.blocks(body)) if body is not None else ""
                self.summary.notes[index] = "%s %s: %s" % (cls, quoted(mark), quoted(text))
                parts.append(mark)
            elif tag == q("office:annotation"):
                author = c.findtext("dc:creator", "", NS)
                text = "\n".join(self.blocks(c))
                self.summary.comments.append("%s: %s" % (quoted(author), quoted(text)))
            elif tag in (q("text:bookmark"), q("text:bookmark-start")):
                name = c.get(q("text:name"), "")
                if not name.startswith("__Fieldmark__"):
                    self.summary.bookmarks.append(quoted(name))
            elif tag in (q("field:fieldmark"), q("field:fieldmark-start")):
                kind = c.get(q("field:type"), "").rsplit(".", 1)[-1]
                self.summary.fields.append("%s" % kind)
            elif tag == q("draw:frame") or tag == q("draw:a"):
                parts.append(self.frame(c))
            elif tag in (q("draw:custom-shape"), q("draw:rect"), q("draw:line"), q("draw:ellipse"),
                         q("draw:polygon"), q("draw:path"), q("draw:g"), q("draw:connector")):
                self.summary.pictures.append("shape %s%s" % (tag.split("}")[1], self.where))
            elif tag in ODF_FIELDS:
                text = self.inline(c)
                self.summary.fields.append("%s %s" % (tag.split("}")[1], quoted(text)))
                parts.append(text)
            elif tag in (q("text:soft-page-break"), q("office:annotation-end"), q("text:bookmark-end"),
                         q("field:fieldmark-end"), q("field:fieldmark-separator"),
                         q("text:reference-mark"), q("text:reference-mark-start"),
                         q("text:reference-mark-end"), q("text:change"), q("text:change-start"),
                         q("text:change-end")):
                pass
            else:
                parts.append(self.inline(c))
            parts.append(c.tail or "")
        return "".join(parts)

    def frame(self, frame):
        if frame.tag == q("draw:a"):
            inner = [self.frame(c) for c in frame if c.tag == q("draw:frame")]
            self.summary.links.append("%s %s" % (quoted(self.target(frame.get(q("xlink:href"), ""))),
                                                quoted(" ".join(inner))))
            return " ".join(inner)
        width = twips(frame.get(q("svg:width")))
        height = twips(frame.get(q("svg:height")))
        image = frame.find("draw:image", NS)
        obj = frame.find("draw:object", NS)
        if obj is None:
            obj = frame.find("draw:object-ole", NS)
        box = frame.find("draw:text-box", NS)
        if image is not None:
            href = image.get(q("xlink:href"), "")
            data = b""
            if href and not href.startswith(("http:", "https:", "file:", "/")):
                try:
                    data = self.zip.read(href.lstrip("./"))
                except KeyError:
                    data = b""
            elif image.find("office:binary-data", NS) is not None:
                data = base64.b64decode(image.findtext("office:binary-data", "", NS))
            else:
                self.summary.pictures.append("linked %s%s" % (quoted(href), self.where))
                return "[picture %d]" % len(self.summary.pictures)
            kind = "object " if obj is not None else ""
            self.summary.pictures.append(kind + picture_line(data, width, height, self.where))
            return "[picture %d]" % len(self.summary.pictures)
        if obj is not None:
            self.summary.pictures.append("object without picture%s" % self.where)
            return "[picture %d]" % len(self.summary.pictures)
        if box is not None:
            text = "\n".join(self.blocks(box))
            self.summary.parts.append("text box: %s" % quoted(text))
            return ""
        return ""


def read_odt(path, source_folder):
    with zipfile.ZipFile(path) as archive:
        return OdtReader(archive, path, source_folder).read()


# --- AbiWord: its own XML -----------------------------------------------------------------

def strip_ns(root):
    for e in root.iter():
        if isinstance(e.tag, str) and "}" in e.tag:
            e.tag = e.tag.split("}", 1)[1]
        for k in list(e.attrib):
            if "}" in k:
                e.attrib[k.split("}", 1)[1]] = e.attrib.pop(k)
    return root


def props(e):
    out = {}
    for item in (e.get("props") or "").split(";"):
        if ":" in item:
            k, v = item.split(":", 1)
            out[k.strip()] = v.strip()
    return out


class AbwReader:
    def __init__(self, root):
        self.root = strip_ns(root)
        self.summary = Summary()
        self.data = {}
        for d in self.root.iter("d"):
            raw = (d.text or "").strip()
            if d.get("base64") == "yes":
                try:
                    blob = base64.b64decode(re.sub(r"\s+", "", raw))
                except ValueError:
                    blob = b""
            else:
                blob = raw.encode()
            self.data[d.get("name")] = blob
        self.notes = {}
        self.where = ""

    def read(self):
        sections = self.root.findall("section")
        for kind in ("foot", "endnote"):
            for n in self.root.iter(kind):
                self.notes[(kind, n.get("footnote-id") or n.get("endnote-id"))] = n
        bodies = [s for s in sections if not s.get("type")]
        for s in bodies:
            self.blocks(s)
        seen = set()
        for s in sections:
            kind = s.get("type")
            if kind:
                self.where = " (in %s)" % kind
                line = "%s: %s" % (kind, quoted("\n".join(self.blocks(s))))
                self.where = ""
                if line not in seen:
                    seen.add(line)
                    self.summary.parts.append(line)
        for m in self.root.iterfind("metadata/m"):
            key = m.get("key")
            label = {"dc.title": "title", "dc.creator": "author", "dc.subject": "subject",
                     "abiword.keywords": "keywords", "dc.description": "comment"}.get(key)
            if label:
                self.summary.info.append("%s %s" % (label, quoted(m.text or "")))
        return self.summary

    def blocks(self, parent):
        out = []
        for e in parent:
            if e.tag == "p":
                out.append(self.inline(e))
            elif e.tag == "table":
                out.append(self.table(e, None))
            elif e.tag in ("foot", "endnote", "ann", "frame"):
                if e.tag == "frame":
                    text = "\n".join(self.blocks(e))
                    if text.strip():
                        self.summary.parts.append("text box: %s" % quoted(text))
                continue
            else:
                out += self.blocks(e)
        return out

    def table(self, element, parent_name):
        name = self.summary.table_name(parent_name)
        grid = {}
        self.summary.tables.append((name + self.where, None))
        index = len(self.summary.tables) - 1
        for cell in element.findall("cell"):
            p = props(cell)
            top, left = int(p.get("top-attach", 0)), int(p.get("left-attach", 0))
            bottom, right = int(p.get("bot-attach", top + 1)), int(p.get("right-attach", left + 1))
            parts = []
            for child in cell:
                if child.tag == "table":
                    parts.append(self.table(child, name))
                elif child.tag == "p":
                    parts.append(self.inline(child))
                else:
                    parts += self.blocks(child)
            text = quoted("\n".join(parts))
            if (right - left, bottom - top) != (1, 1):
                text += " (spans %dx%d)" % (right - left, bottom - top)
            grid.setdefault(top, []).append((left, text))
            for r in range(top, bottom):
                for c in range(left, right):
                    if (r, c) != (top, left):
                        grid.setdefault(r, []).append((c, "(merged)"))
        # A column no cell of a row covers is a hole in AbiWord's grid: shown, not closed up.
        columns = max((c for r in grid.values() for c, _ in r), default=-1) + 1
        rows = []
        for r in range(max(grid, default=-1) + 1):
            have = dict(grid.get(r, []))
            rows.append([have.get(c, "(none)") for c in range(columns)])
        self.summary.tables[index] = (name + self.where, rows)
        return "[table %s]" % name

    def inline(self, e):
        parts = [e.text or ""]
        for c in e:
            if c.tag == "a":
                text = self.inline(c)
                self.summary.links.append("%s %s" % (quoted(c.get("href", "")), quoted(text)))
                parts.append(text)
            elif c.tag == "image":
                p = props(c)
                blob = self.data.get(c.get("dataid"), b"")
                self.summary.pictures.append(picture_line(
                    blob, twips(p.get("width")), twips(p.get("height")), self.where))
                parts.append("[picture %d]" % len(self.summary.pictures))
            elif c.tag == "field":
                kind = c.get("type", "")
                if kind in ("footnote_ref", "endnote_ref"):
                    note_kind = "foot" if kind == "footnote_ref" else "endnote"
                    ident = c.get("footnote-id") or c.get("endnote-id")
                    note = self.notes.get((note_kind, ident))
                    text = "\n".join(self.blocks(note)) if note is not None else ""
                    # AbiWord puts the mark into the note's text too; the mark is not note text.
                    text = re.sub(r"^\s*\d+\s*", "", text)
                    label = "footnote" if note_kind == "foot" else "endnote"
                    self.summary.notes.append("%s: %s" % (label, quoted(text)))
                elif kind not in ("footnote_anchor", "endnote_anchor", "list_label"):
                    text = self.inline(c)
                    self.summary.fields.append("%s %s" % (kind, quoted(text)))
                    parts.append(text)
            elif c.tag == "ann":
                text = "\n".join(self.blocks(c))
                self.summary.comments.append("%s: %s" % (quoted(props(c).get("annotation-author", "")), quoted(text)))
            elif c.tag == "bookmark":
                if c.get("type") == "start":
                    self.summary.bookmarks.append(quoted(c.get("name", "")))
            elif c.tag == "br" or c.tag == "cbr" or c.tag == "pbr":
                parts.append(" ")
            elif c.tag == "frame":
                text = "\n".join(self.blocks(c))
                if text.strip():
                    self.summary.parts.append("text box: %s" % quoted(text))
            else:
                parts.append(self.inline(c))
            parts.append(c.tail or "")
        return "".join(parts)


def read_abw(path):
    with open(path, "rb") as f:
        data = f.read()
    return AbwReader(ET.fromstring(data)).read()


# --- pandoc: its JSON tree ----------------------------------------------------------------

class PandocReader:
    def __init__(self, tree, media):
        self.tree = tree
        self.media = media
        self.summary = Summary()

    def read(self):
        self.blocks(self.tree.get("blocks", []))
        meta = self.tree.get("meta", {})
        for key, label in (("title", "title"), ("author", "author"), ("subject", "subject"),
                           ("keywords", "keywords")):
            if key in meta:
                self.summary.info.append("%s %s" % (label, quoted(self.meta_text(meta[key]))))
        return self.summary

    def meta_text(self, value):
        t, c = value.get("t"), value.get("c")
        if t in ("MetaInlines",):
            return self.inlines(c)
        if t == "MetaBlocks":
            return "\n".join(self.blocks(c))
        if t == "MetaString":
            return c
        if t == "MetaList":
            return "; ".join(self.meta_text(v) for v in c)
        return ""

    def blocks(self, blocks):
        out = []
        for b in blocks:
            t, c = b.get("t"), b.get("c")
            if t in ("Para", "Plain"):
                out.append(self.inlines(c))
            elif t == "Header":
                out.append(self.inlines(c[2]))
            elif t in ("BlockQuote",):
                out += self.blocks(c)
            elif t == "Div":
                self.anchor(c[0])
                out += self.blocks(c[1])
            elif t in ("BulletList",):
                for item in c:
                    out += self.blocks(item)
            elif t == "OrderedList":
                for item in c[1]:
                    out += self.blocks(item)
            elif t == "DefinitionList":
                for term, defs in c:
                    out.append(self.inlines(term))
                    for d in defs:
                        out += self.blocks(d)
            elif t == "LineBlock":
                out += [self.inlines(line) for line in c]
            elif t == "CodeBlock":
                out.append(c[1])
            elif t == "Table":
                out.append(self.table(c, None))
        return out

    def anchor(self, attr):
        if attr and attr[0]:
            self.summary.bookmarks.append(quoted(attr[0]))

    def table(self, c, parent_name):
        name = self.summary.table_name(parent_name)
        rows_out = []
        self.summary.tables.append((name, rows_out))
        head, bodies, foot = c[3], c[4], c[5]
        rows = list(head[1])
        for body in bodies:
            rows += body[2] + body[3]
        rows += foot[1]
        for row in rows:
            cells = []
            for cell in row[1]:
                rowspan, colspan, content = cell[2], cell[3], cell[4]
                parts = []
                for b in content:
                    if b.get("t") == "Table":
                        parts.append(self.table(b["c"], name))
                    else:
                        parts += self.blocks([b])
                text = quoted("\n".join(parts))
                if (colspan, rowspan) != (1, 1):
                    text += " (spans %dx%d)" % (colspan, rowspan)
                cells.append(text)
            rows_out.append(cells)
        return "[table %s]" % name

    def inlines(self, inlines):
        parts = []
        for i in inlines:
            t, c = i.get("t"), i.get("c")
            if t == "Str":
                parts.append(c)
            elif t in ("Space", "SoftBreak", "LineBreak"):
                parts.append(" ")
            elif t in ("Emph", "Strong", "Strikeout", "Superscript", "Subscript", "SmallCaps",
                       "Underline"):
                parts.append(self.inlines(c))
            elif t == "Quoted":
                parts.append(self.inlines(c[1]))
            elif t == "Cite":
                parts.append(self.inlines(c[1]))
            elif t == "Code":
                parts.append(c[1])
            elif t == "Math":
                parts.append(c[1])
            elif t == "RawInline":
                pass
            elif t == "Span":
                self.anchor(c[0])
                parts.append(self.inlines(c[1]))
            elif t == "Link":
                text = self.inlines(c[1])
                self.summary.links.append("%s %s" % (quoted(c[2][0]), quoted(text)))
                parts.append(text)
            elif t == "Image":
                src = c[2][0]
                attrs = dict(c[0][2])
                data = b""
                path = src if os.path.isabs(src) else os.path.join(self.media, src)
                if os.path.isfile(path):
                    with open(path, "rb") as f:
                        data = f.read()
                self.summary.pictures.append(picture_line(
                    data, twips(attrs.get("width")), twips(attrs.get("height")), ""))
                parts.append("[picture %d]" % len(self.summary.pictures))
            elif t == "Note":
                index = len(self.summary.notes)
                self.summary.notes.append(None)
                self.summary.notes[index] = "footnote: %s" % quoted("\n".join(self.blocks(c)))
        return "".join(parts)


def read_pandoc(path, media):
    with open(path, encoding="utf-8") as f:
        tree = json.load(f)
    return PandocReader(tree, media).read()


# --- Running the readers ------------------------------------------------------------------

def last_words(log, rc, timeout):
    """Why a reader gave no output, in one line: its own message, or the exit status."""
    if rc is None:
        return "timed out after %d s" % timeout
    lines = [l.strip() for l in log.splitlines() if l.strip() and not l.startswith("Warning: failed to launch javaldx")]
    return " ".join(lines)[-300:] if lines else "no output (exit status %s)" % rc


def run(command, timeout, cwd=None):
    """Runs a reader in its own process group, ended whole on a timeout. Returns (rc, output)."""
    try:
        p = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                             stdin=subprocess.DEVNULL, cwd=cwd, start_new_session=True)
    except OSError as e:
        return None, str(e)
    try:
        out, _ = p.communicate(timeout=timeout)
        return p.returncode, out.decode(errors="replace")
    except subprocess.TimeoutExpired:
        os.killpg(p.pid, signal.SIGKILL)
        p.communicate()
        return None, "timed out after %d s" % timeout


class Runner:
    def __init__(self, work, timeout, readers):
        self.work = work
        self.timeout = timeout
        self.readers = [r for r in readers if self.available(r)]
        self.missing = [r for r in readers if r not in self.readers]

    @staticmethod
    def available(reader):
        return shutil.which({"libreoffice": "soffice"}.get(reader, reader)) is not None

    def libreoffice(self, inputs):
        """Converts all inputs in one LibreOffice run (its start is the slow part); files it
        leaves out are tried again one by one, so that one bad file cannot hide the others."""
        out = os.path.join(self.work, "lo")
        os.makedirs(out, exist_ok=True)
        profile = "file://" + os.path.join(self.work, "lo-profile")
        base = ["soffice", "-env:UserInstallation=" + profile, "--headless", "--invisible",
                "--norestore", "--nologo", "--nolockcheck", "--convert-to", "odt", "--outdir", out]
        results = {}
        run(base + inputs, self.timeout + 10 * len(inputs))
        for path in inputs:
            odt = os.path.join(out, os.path.splitext(os.path.basename(path))[0] + ".odt")
            if not os.path.isfile(odt):
                rc, log = run(base + [path], self.timeout + 20)
                if not os.path.isfile(odt):
                    reason = last_words(log, rc, self.timeout + 20)
                    results[path] = self.failed("LibreOffice could not read the file: " + reason)
                    continue
            results[path] = self.parse(lambda p: read_odt(p, os.path.dirname(path)), odt)
        return results

    def abiword(self, path):
        out = os.path.splitext(path)[0] + ".abw"
        rc, log = run(["abiword", "--to=abw", "--to-name=" + out, path], self.timeout)
        if not os.path.isfile(out) or os.path.getsize(out) == 0:
            return self.failed("AbiWord could not read the file: " + last_words(log, rc, self.timeout))
        return self.parse(read_abw, out)

    def pandoc(self, path):
        out = os.path.splitext(path)[0] + ".json"
        media = os.path.splitext(path)[0] + "-media"
        rc, log = run(["pandoc", "-f", "rtf", "-t", "json", "--extract-media=" + media, "-o", out, path],
                      self.timeout, cwd=os.path.dirname(path))
        if rc != 0 or not os.path.isfile(out):
            return self.failed("pandoc could not read the file: " + last_words(log, rc, self.timeout))
        return self.parse(lambda p: read_pandoc(p, os.path.dirname(path)), out)

    @staticmethod
    def failed(message):
        s = Summary()
        s.error = message
        return s

    def parse(self, reader, path):
        try:
            return reader(path)
        except (ET.ParseError, zipfile.BadZipFile, ValueError, KeyError, IndexError, TypeError) as e:
            return self.failed("cannot understand the reader's output (%s: %s)" % (type(e).__name__, e))

    def summaries(self, files, names):
        """{file: {reader: Summary}} for every file, the readers running side by side; names
        are the files as the user gave them, for messages."""
        inputs = []
        for i, f in enumerate(files):
            folder = os.path.join(self.work, "in%d" % i)
            os.makedirs(folder)
            # A plain name of our own: the readers choose their filter by the extension.
            copy = os.path.join(folder, "file%d.rtf" % i)
            shutil.copyfile(f, copy)
            inputs.append(copy)
        result = {f: {} for f in files}
        with ThreadPoolExecutor(max_workers=4) as pool:
            lo = pool.submit(self.libreoffice, inputs) if "libreoffice" in self.readers else None
            others = {}
            for reader in ("abiword", "pandoc"):
                if reader in self.readers:
                    for f, copy in zip(files, inputs):
                        others[(f, reader)] = pool.submit(getattr(self, reader), copy)
            if lo is not None:
                for f, copy in zip(files, inputs):
                    result[f]["libreoffice"] = lo.result()[copy]
            for (f, reader), future in others.items():
                result[f][reader] = future.result()
        # Messages name the file as the user gave it, not our copy of it.
        for f, name, copy in zip(files, names, inputs):
            for summary in result[f].values():
                if summary.error:
                    summary.error = summary.error.replace(copy, name)
        return result


def main():
    parser = argparse.ArgumentParser(
        description="Prints what LibreOffice, AbiWord and pandoc read of RTF files: tables, pictures, "
                    "links, fields, notes, comments, headers and footers.")
    parser.add_argument("files", nargs="+", metavar="FILE")
    parser.add_argument("--compare", action="store_true",
                        help="read two files and print where the readers read them differently")
    parser.add_argument("--readers", default=",".join(READERS),
                        help="which readers, comma-separated (default: %(default)s)")
    parser.add_argument("--timeout", type=int, default=60,
                        help="seconds one reader may take on one file (default: %(default)s)")
    parser.add_argument("--keep", action="store_true", help="keep the readers' output folder and print it")
    args = parser.parse_args()

    wanted = [r.strip() for r in args.readers.split(",") if r.strip()]
    unknown = [r for r in wanted if r not in READERS]
    if unknown:
        parser.error("unknown reader %s (known: %s)" % (", ".join(unknown), ", ".join(READERS)))
    if args.compare and len(args.files) != 2:
        parser.error("--compare takes two files: ORIGINAL SAVED")
    for f in args.files:
        if not os.path.isfile(f):
            print("other-readers: cannot read %s: no such file" % f, file=sys.stderr)
            return 2
        if not os.access(f, os.R_OK):
            print("other-readers: cannot read %s: permission denied" % f, file=sys.stderr)
            return 2

    work = tempfile.mkdtemp(prefix="other-readers.")
    try:
        runner = Runner(work, args.timeout, wanted)
        if not runner.readers:
            print("other-readers: none of %s is installed (Debian: libreoffice-writer-nogui, abiword, pandoc)"
                  % ", ".join(wanted), file=sys.stderr)
            return 2
        for r in runner.missing:
            print("other-readers: %s is not installed; skipped" % r, file=sys.stderr)
        files = [os.path.abspath(f) for f in args.files]
        result = runner.summaries(files, args.files)
        status = 0
        if args.compare:
            a, b = files
            for reader in runner.readers:
                left, right = result[a][reader].lines(), result[b][reader].lines()
                if left == right:
                    print("== %s: the same" % reader)
                    continue
                status = 1
                print("== %s: differs" % reader)
                for line in difflib.unified_diff(left, right, args.files[0], args.files[1], lineterm="", n=1):
                    print(line)
        else:
            for name, f in zip(args.files, files):
                if len(files) > 1:
                    print("# %s" % name)
                for reader in runner.readers:
                    print("== %s" % reader)
                    for line in result[f][reader].lines():
                        print(line)
        if args.keep:
            print("other-readers: the readers' output is in %s" % work, file=sys.stderr)
        return status
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
