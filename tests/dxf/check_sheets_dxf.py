#!/usr/bin/env python3
"""Reads the DXF files `render --format dxf` writes with ezdxf, an independent reader, and
checks them against what the tool says of the same drawing.

usage: check_sheets_dxf.py TOOL WORK_FOLDER

The sample drawing gets a Japanese text, percent signs and a locked viewport; then it is
written as R2000 (twice: the bytes must not change) and as R2004, and every file is
- audited by ezdxf: no error and no fix;
- checked for the structure ezdxf's audit does not look at: unique handles below
  $HANDSEED, owners, block record <-> layout links, paper entities in their layout's
  block, the paper-space viewport first with ID 1, 331 frozen layers, the clip boundary,
  line weights of the standard set, no ACI 0, true colour only in R2004, the header's units;
- loaded and saved again by ezdxf: every tag we wrote comes back unchanged, apart from the
  stamps ezdxf adds (its own objects, root dictionary entries, header stamps);
- compared with the tool: layouts in tab order (`layouts`), each viewport's centre, size,
  view height, lock, frozen layers and clip (`viewports --json`, `dump --json`), what each
  viewport shows (`shows --json`), the texts (the SVG sheets' texts), and the layers' colour,
  line type and line weight (`layers --json`).
"""

import json
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

import ezdxf

TOOL, WORK = sys.argv[1], sys.argv[2]
FAILURES = []
STANDARD_WEIGHTS = {0, 5, 9, 13, 15, 18, 20, 25, 30, 35, 40, 50, 53, 60, 70, 80, 90, 100, 106, 120, 140, 158,
                    200, 211}
JAPANESE = "配管スペース 600"


def fail(message):
    FAILURES.append(message)
    print("FAIL: " + message)


def check(condition, message):
    if not condition:
        fail(message)
    return condition


def tool(*args):
    r = subprocess.run([TOOL, *args], capture_output=True, text=True, encoding="utf-8")
    if r.returncode != 0:
        raise SystemExit(f"{' '.join(args)} failed ({r.returncode}): {r.stderr.strip()}")
    return r.stdout


def tags_of(path):
    lines = open(path, encoding="ascii").read().split("\n")
    return [(int(lines[i].strip()), lines[i + 1]) for i in range(0, len(lines) - 1, 2)]


def objects_of(tags):
    """Each object or entity as (section, block, [(code, value)...]), in file order."""
    out, section, block, current = [], None, None, None
    for i, (code, value) in enumerate(tags):
        if code == 0:
            if value == "SECTION":
                section = tags[i + 1][1]
                current = None
                continue
            if value in ("ENDSEC", "EOF", "ENDTAB", "TABLE"):
                current = None
                if value == "TABLE":
                    current = ["TABLE"]
                    out.append((section, block, current))
                continue
            current = [(0, value)]
            out.append((section, block, current))
            if value == "BLOCK":
                block = None
        elif current is not None:
            if current == ["TABLE"]:
                current[:] = [(0, "TABLE")]
            current.append((code, value))
            if current[0][1] == "BLOCK" and code == 2 and block is None:
                block = value
    return out


def first(obj, code, default=None):
    for c, v in obj:
        if c == code:
            return v
    return default


def handle_of(obj):
    return first(obj, 105 if obj[0][1] == "DIMSTYLE" else 5)


def owner_of(obj):
    """The owner: the 330 outside a reactor group (a LAYOUT's own 330 block record link comes later)."""
    inside = False
    for c, v in obj[1:]:
        if c == 102:
            inside = v.startswith("{")
            continue
        if c == 330 and not inside:
            return v
    return None


def header_vars(tags):
    out, name = {}, None
    for code, value in tags:
        if code == 0 and value == "ENDSEC":
            break
        if code == 9:
            name = value
            out[name] = []
        elif name:
            out[name].append((code, value))
    return out


def decode(text):
    """A written text as plain text: \\U+XXXX, MTEXT escapes and %%% decoded."""
    text = re.sub(r"\\U\+([0-9A-Fa-f]{4})", lambda m: chr(int(m.group(1), 16)), text)
    return text


def decode_text(value):
    return decode(value).replace("%%%", "%")


def decode_mtext(value):
    out, i = "", 0
    value = re.sub(r"^\\W[0-9.]+;", "", value)  # the width code written for a width ratio
    value = decode(value)
    while i < len(value):
        if value[i] == "\\" and i + 1 < len(value):
            nxt = value[i + 1]
            out += "\n" if nxt == "P" else nxt
            i += 2
        else:
            out += value[i]
            i += 1
    return out


def on_segment(p, a, b, tolerance=0.01):
    (px, py), (ax, ay), (bx, by) = p, a, b
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length2))
    return ((ax + t * dx - px) ** 2 + (ay + t * dy - py) ** 2) ** 0.5 <= tolerance


def width_mm(number):
    standard = {1: 0.13, 2: 0.18, 3: 0.25, 4: 0.35, 5: 0.5, 6: 0.7, 7: 1.0, 8: 1.4, 9: 2.0}
    if number <= 0:
        number = 1
    return standard.get(number, number / 100.0)


def snap(mm):
    return min(sorted(STANDARD_WEIGHTS), key=lambda w: abs(w - mm * 100.0))


# --- the drawing -------------------------------------------------------------------------------

os.makedirs(WORK, exist_ok=True)
drawing = os.path.join(WORK, "sheets.pdw")
if os.path.exists(drawing):
    os.remove(drawing)
tool("new", drawing)
tool("set", drawing, "24", "Content", JAPANESE)
tool("set", drawing, "29", "Content", "100% of 50%% done")
tool("set", drawing, "40", "Lock", "True")
# Several lines, braces and backslashes, longer than one MTEXT chunk.
LONG = "Riser {R-1} \\ shaft\n" + "配管 " * 60 + "\n" + "x" * 200
tool("add", drawing, "General.Text.Text", "Content=" + LONG, "BasePoint=(9000, 5000, 0)")

r2000 = os.path.join(WORK, "sheets.dxf")
again = os.path.join(WORK, "sheets-again.dxf")
r2004 = os.path.join(WORK, "sheets-2004.dxf")
for target in (r2000, again, r2004):
    if os.path.exists(target):
        os.remove(target)
tool("render", drawing, "--format", "dxf", "-o", r2000)
tool("render", drawing, "--format", "dxf", "-o", again)
tool("render", drawing, "--format", "dxf", "--dxf", "2004", "-o", r2004)
check(open(r2000, "rb").read() == open(again, "rb").read(), "the same drawing gives different bytes")

svg_folder = os.path.join(WORK, "svg")
tool("render", drawing, "-o", svg_folder)

layer_list = json.loads(tool("layers", drawing, "--json"))["layers"]
layer_names = {l["id"]: l["name"] for l in layer_list}
viewport_list = json.loads(tool("viewports", drawing, "--json"))["viewports"]
tab_order = []
for line in tool("layouts", drawing).splitlines():
    m = re.match(r'\s+\d+\. #(\d+) "(.*?)"', line)
    if m:
        tab_order.append((int(m.group(1)), m.group(2)))


def dump_keys(entity_id):
    entity = json.loads(tool("dump", drawing, "--id", str(entity_id), "--json"))["entities"][0]
    return {k["key"]: k["value"] for k in entity["keys"]}


def masked_layers(keys):
    out = set()
    for i in range(int(keys.get("LM.Count", "0"))):
        if int(keys[f"LM.{i}.Flags"]) & (1 | 4):  # hidden or not printed
            out.add(layer_names[int(keys[f"LM.{i}.ID"])])
    return out


# What the SVG sheets print as text: each <text> (lines of <tspan> joined by line breaks).
svg_texts = []
for name in sorted(os.listdir(svg_folder)):
    for element in ET.parse(os.path.join(svg_folder, name)).iter("{http://www.w3.org/2000/svg}text"):
        spans = element.findall("{http://www.w3.org/2000/svg}tspan")
        svg_texts.append("\n".join(s.text or "" for s in spans) if spans else (element.text or ""))


# --- each file ---------------------------------------------------------------------------------

def check_file(path, version, compare=True):
    """Audit, structure and resave; with `compare`, also against what the tool says."""
    where = os.path.basename(path)
    raw = open(path, "rb").read()
    check(all(b < 0x80 for b in raw), f"{where}: not plain ASCII")
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    check(not auditor.errors, f"{where}: audit errors {[e.message for e in auditor.errors]}")
    check(not auditor.fixes, f"{where}: audit fixes {[e.message for e in auditor.fixes]}")
    check(doc.dxfversion == version, f"{where}: version {doc.dxfversion}")

    tags = tags_of(path)
    header = header_vars(tags)
    for name, want in (("$INSUNITS", "4"), ("$MEASUREMENT", "1"), ("$PSLTSCALE", "1"),
                       ("$DWGCODEPAGE", "ANSI_1252"), ("$ACADVER", version)):
        check(header.get(name, [(0, None)])[0][1] == want, f"{where}: {name} is {header.get(name)}")
    seed = int(header["$HANDSEED"][0][1], 16)

    objects = objects_of(tags)
    by_handle = {}
    for section, block, obj in objects:
        h = handle_of(obj)
        if h is None:
            continue
        check(h not in by_handle, f"{where}: handle {h} twice")
        check(int(h, 16) < seed, f"{where}: handle {h} not below $HANDSEED {seed:X}")
        by_handle[h] = (section, block, obj)
    for h, (section, block, obj) in by_handle.items():
        owner = owner_of(obj)
        kind = obj[0][1]
        if kind == "TABLE" or (kind == "DICTIONARY" and owner == "0"):
            continue
        check(owner in by_handle, f"{where}: {kind} {h} owned by missing {owner}")

    records = {first(o, 2): (h, o) for h, (s, b, o) in by_handle.items() if o[0][1] == "BLOCK_RECORD"}
    layouts = {h: o for h, (s, b, o) in by_handle.items() if o[0][1] == "LAYOUT"}
    for name, (h, record) in records.items():
        layout = layouts.get(first(record, 340))
        if check(layout is not None, f"{where}: block record {name} without layout"):
            back = [v for c, v in layout if c == 330][-1]
            check(back == h, f"{where}: layout of {name} points to block record {back}, not {h}")
    layer_handles = {h: first(o, 2) for h, (s, b, o) in by_handle.items() if o[0][1] == "LAYER"}

    # Paper entities: in ENTITIES for the first layout, in its block for the others; 67 = 1.
    paper_records = {first(records[n][1], 2): records[n][0] for n in records if n.startswith("*Paper_Space")}
    for h, (section, block, obj) in by_handle.items():
        kind = obj[0][1]
        if section == "ENTITIES":
            space = "*Paper_Space" if first(obj, 67) == "1" else "*Model_Space"
            check(owner_of(obj) == records[space][0], f"{where}: {kind} {h} in ENTITIES owned by {owner_of(obj)}")
        elif section == "BLOCKS" and kind not in ("BLOCK", "ENDBLK"):
            check(owner_of(obj) == paper_records.get(block), f"{where}: {kind} {h} in block {block} owned elsewhere")
            check(first(obj, 67) == "1", f"{where}: {kind} {h} in a paper block without 67 1")
        if section in ("ENTITIES", "BLOCKS") and kind not in ("BLOCK", "ENDBLK"):
            for c, v in obj:
                if c == 370:
                    check(int(v) in STANDARD_WEIGHTS or int(v) in (-1, -2, -3), f"{where}: line weight {v}")
                if c == 62:
                    check(int(v) != 0, f"{where}: {kind} {h} is BYBLOCK (ACI 0)")
        for c, v in obj:
            if c == 420:
                check(version == "AC1018", f"{where}: true colour in {version}")
            if c == 341 and kind == "VIEWPORT":
                fail(f"{where}: viewport {h} freezes layers by 341")
        if kind == "LAYER":
            lw = int(first(obj, 370))
            check(lw in STANDARD_WEIGHTS or lw == -3, f"{where}: layer line weight {lw}")

    if compare:
        # Layouts in tab order.
        written = [(int(first(o, 71, "0")), [v for c, v in o if c == 1][-1]) for o in layouts.values()]
        names = [name for tab, name in sorted(written) if tab > 0]
        check(names == [name for _, name in tab_order], f"{where}: layouts {names}, tab order {tab_order}")

        # The viewports of each layout.
        for (layout_id, layout_name), index in zip(tab_order, range(len(tab_order))):
            block = "*Paper_Space" if index == 0 else f"*Paper_Space{index - 1}"
            owner = paper_records[block]
            ports = [o for h, (s, b, o) in by_handle.items() if o[0][1] == "VIEWPORT" and owner_of(o) == owner]
            ports = [o for s, b, o in objects if o[0][1] == "VIEWPORT" and owner_of(o) == owner]
            check(ports and first(ports[0], 69) == "1", f"{where}: {layout_name} does not start with viewport 1")
            for o in ports:
                check(int(first(o, 68)) > 0, f"{where}: viewport off (68 {first(o, 68)})")
            ours = [v for v in viewport_list if v["layout"] == layout_id]
            ours.reverse()  # listed front first; written back first
            check(len(ports) == len(ours) + 1, f"{where}: {layout_name} has {len(ports) - 1} viewports, not {len(ours)}")
            layout_masks = masked_layers(dump_keys(layout_id))
            for vp, port in zip(ours, ports[1:]):
                frame = vp["frame"]
                centre = (frame["x"] + frame["width"] / 2, frame["y"] + frame["height"] / 2)
                got = (float(first(port, 10)), float(first(port, 20)))
                check(max(abs(got[0] - centre[0]), abs(got[1] - centre[1])) < 1e-6, f"{where}: {vp['name']} centre {got}")
                check(abs(float(first(port, 40)) - frame["width"]) < 1e-6, f"{where}: {vp['name']} width")
                check(abs(float(first(port, 41)) - frame["height"]) < 1e-6, f"{where}: {vp['name']} height")
                view = frame["height"] * vp["scaleDenominator"]
                check(abs(float(first(port, 45)) - view) < 1e-6 * view, f"{where}: {vp['name']} view height {first(port, 45)}")
                flags = int(first(port, 90))
                check(bool(flags & 0x4000) == vp["locked"], f"{where}: {vp['name']} lock {flags:x}")
                keys = dump_keys(vp["id"])
                frozen = {layer_handles[v] for c, v in port if c == 331}
                want = masked_layers(keys) | layout_masks
                check(frozen == want, f"{where}: {vp['name']} freezes {sorted(frozen)}, masks {sorted(want)}")
                clip_count = int(keys.get("PolygonClip.Count", "0"))
                clip = first(port, 340)
                check(bool(flags & 0x10000) == (clip is not None), f"{where}: {vp['name']} clip flag and 340 disagree")
                if clip_count:
                    if check(clip is not None, f"{where}: {vp['name']} has a clip polygon but no clip boundary"):
                        poly = by_handle[clip][2]
                        check(poly[0][1] == "LWPOLYLINE" and owner_of(poly) == owner, f"{where}: clip boundary kind/owner")
                        xs = [float(v) for c, v in poly if c == 10]
                        ys = [float(v) for c, v in poly if c == 20]
                        got_points = list(zip(xs, ys))
                        polygon = [(frame["x"] + float(keys[f"PolygonClip.{i}.X"]) * frame["width"],
                                    frame["y"] + float(keys[f"PolygonClip.{i}.Y"]) * frame["height"])
                                   for i in range(clip_count)]
                        hollows = [tuple(float(keys[f"HollowRanges.{i}.{k}"]) for k in ("X", "Y", "Width", "Height"))
                                   for i in range(int(keys.get("HollowRanges.Count", "0")))]
                        edges = list(zip(polygon, polygon[1:] + polygon[:1]))
                        for x, y, w, h in hollows:
                            corners = [(x, y), (x + w, y), (x + w, y + h), (x, y + h)]
                            edges += list(zip(corners, corners[1:] + corners[:1]))
                        # The boundary runs along the clip polygon and the hollow ranges cut from it: each
                        # of its corners lies on one of their edges, and each corner of the polygon outside
                        # every hollow range is one of its corners.
                        for p in got_points:
                            check(any(on_segment(p, a, b) for a, b in edges), f"{where}: {vp['name']} clip corner {p} off")
                        for p in polygon:
                            inside = any(x <= p[0] <= x + w and y <= p[1] <= y + h for x, y, w, h in hollows)
                            if not inside:
                                check(any(abs(p[0] - q[0]) < 0.01 and abs(p[1] - q[1]) < 0.01 for q in got_points),
                                      f"{where}: {vp['name']} clip lacks the polygon's corner {p}")
                # What the viewport shows: the entities its model-space content is drawn for.
                shows = json.loads(tool("shows", drawing, str(vp["id"]), "--json"))
                drawn = set()
                for s, b, o in objects:
                    xdata = [int(v) for c, v in o if c == 1071]
                    if s == "ENTITIES" and first(o, 67) != "1" and len(xdata) == 3 and xdata[0] == vp["id"]:
                        drawn.add(xdata[1])
                check(drawn == set(shows["shown"]), f"{where}: {vp['name']} draws {sorted(drawn)}, shows {shows['shown']}")

        # Texts: the same as the SVG sheets print.
        texts = []
        for s, b, o in objects:
            if o[0][1] == "TEXT":
                texts.append(decode_text(first(o, 1)))
            elif o[0][1] == "MTEXT":
                texts.append(decode_mtext("".join(v for c, v in o if c == 3) + first(o, 1)))
        check(sorted(texts) == sorted(svg_texts), f"{where}: texts differ from the SVG sheets:\n"
              f"  only in DXF {sorted(set(texts) - set(svg_texts))}\n  only in SVG {sorted(set(svg_texts) - set(texts))}")
        check(JAPANESE in texts, f"{where}: the Japanese text is missing")
        check(LONG in texts, f"{where}: the text of several lines is missing")
        # ezdxf's own reading of the MTEXT escapes (it leaves \U+XXXX as written).
        for mtext in doc.query("MTEXT"):
            check(decode(mtext.plain_text()) in texts, f"{where}: ezdxf reads MTEXT as {mtext.plain_text()[:60]!r}")
        for layout in doc.layouts:
            for mtext in layout.query("MTEXT"):
                check(decode(mtext.plain_text()) in texts, f"{where}: ezdxf reads MTEXT as {mtext.plain_text()[:60]!r}")
        check("100% of 50%% done" in texts, f"{where}: the text with percent signs is missing")
        style = doc.styles.get("Standard")
        check(style.dxf.font not in ("txt", "txt.shx", ""), f"{where}: Standard style font {style.dxf.font}")

        # Layers as `layers --json` gives them.
        for layer in layer_list:
            found = [l for l in doc.layers if l.dxf.name == layer["name"]]
            if not check(found, f"{where}: layer {layer['name']} missing"):
                continue
            got = found[0]
            if 1 <= layer["penColor"] <= 9:
                check(got.dxf.color == layer["penColor"], f"{where}: layer {layer['name']} colour {got.dxf.color}")
            want_lt = "Continuous" if layer["penPattern"] in (0, 1) else f"PEN{layer['penPattern']}"
            check(got.dxf.linetype == want_lt, f"{where}: layer {layer['name']} line type {got.dxf.linetype}")
            want_lw = snap(width_mm(layer["penWidth"]))
            check(got.dxf.lineweight == want_lw, f"{where}: layer {layer['name']} weight {got.dxf.lineweight} not {want_lw}")

    # Saved again by ezdxf: every tag we wrote comes back, apart from ezdxf's stamps.
    resaved = os.path.join(WORK, "resaved-" + os.path.basename(path))
    doc.saveas(resaved)
    theirs = {}
    for s, b, o in objects_of(tags_of(resaved)):
        h = handle_of(o)
        if h is not None:
            theirs[h] = o
    stamped_header = {"$TDUPDATE", "$TDUUPDATE", "$TDINDWG", "$HANDSEED", "$VERSIONGUID", "$FINGERPRINTGUID",
                      "$TDCREATE", "$TDUCREATE"}
    their_header = header_vars(tags_of(resaved))
    for name, value in header.items():
        if name not in stamped_header:
            check(their_header.get(name) == value, f"{where}: ezdxf changed {name}: {value} -> {their_header.get(name)}")
    for h, (s, b, o) in by_handle.items():
        if h not in theirs:
            fail(f"{where}: ezdxf dropped {o[0][1]} {h}")
            continue
        mine, back = o, theirs[h]
        if o[0][1] == "DICTIONARY" and owner_of(o) == "0":
            # ezdxf adds its own entries to the root dictionary; ours stay as written.
            pairs = lambda t: [(t[i][1], t[i + 1][1]) for i in range(len(t) - 1) if t[i][0] == 3]
            check(set(pairs(mine)) <= set(pairs(back)), f"{where}: root dictionary entries changed")
            continue
        if o[0][1] == "MTEXT":
            # Readers cut the text into chunks of their own: the text is what must come back.
            def joined(t):
                text = "".join(v for c, v in t if c == 3) + (first(t, 1) or "")
                return [x for x in t if x[0] not in (1, 3)] + [(1, text)]
            mine, back = joined(mine), joined(back)
        if o[0][1] == "TABLE":
            # ezdxf adds its own records (the Defpoints layer, its application IDs) and counts them.
            added = sum(1 for t in theirs.values() if t[0][1] == first(o, 2) and handle_of(t) not in by_handle)
            check(int(first(back, 70)) == int(first(mine, 70)) + added, f"{where}: {first(o, 2)} table count")
            mine = [t for t in mine if t[0] != 70]
            back = [t for t in back if t[0] != 70]
        check(mine == back, f"{where}: ezdxf wrote {o[0][1]} {h} back differently:\n  {mine}\n  {back}")
    for h in theirs:
        if h not in by_handle:
            check(int(h, 16) >= seed, f"{where}: ezdxf added {theirs[h][0][1]} {h} below our $HANDSEED")


check_file(r2000, "AC1015")
check_file(r2004, "AC1018")
# Files the library writes with a colour table that is not the standard one (true colours
# in R2004), and one of frames with holes (fills with inner boundaries), when the test
# program that writes them is given.
if len(sys.argv) > 3:
    fixtures = os.path.join(WORK, "fixtures")
    os.makedirs(fixtures, exist_ok=True)
    subprocess.run([sys.argv[3], "--gtest_filter=SheetsDxf.WritesTrueColoursWhereTheVersionHoldsThem:"
                    "SheetsDxfHoles.FillsAreCutAtHolesAndATextWhollyInAHoleIsLeftOut"],
                   env={**os.environ, "PLINTH_DXF_OUT": fixtures}, check=True, capture_output=True)
    for name, version in (("true-colours-2000.dxf", "AC1015"), ("true-colours-2004.dxf", "AC1018"),
                          ("holes-2000.dxf", "AC1015")):
        check_file(os.path.join(fixtures, name), version, compare=False)
    check(b"\n420\n" in open(os.path.join(fixtures, "true-colours-2004.dxf"), "rb").read(), "no true colour in R2004")
if FAILURES:
    print(f"{len(FAILURES)} checks failed")
    sys.exit(1)
print("DXF files read and checked")
