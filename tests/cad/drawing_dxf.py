#!/usr/bin/env python3
"""ezdxf's side of the drawing window's DXF tests.

"list FILE": audits the file and lists its model space, numbers to four
decimals, points in world coordinates (an entity's own system turned into the
world's), angles in degrees:
  errors N / fixes N
  LAYER name colour
  LINE layer colour x1 y1 z1 x2 y2 z2
  POLYLINE layer colour closed x,y,z x,y,z ...
  TEXT layer colour height rotation x y z text    (x y z: the point the text hangs on)
  MTEXT layer colour height rotation attachment x y z text
  INSERT layer colour block x y z ex ey ez sx sy sz rotation TAG=text=visibility|...
"make FILE": writes with ezdxf a drawing of each kind the window reads.
"blocks FILE": writes with ezdxf a block of a rectangle (polyline), a line and a
circle, inserted scaled and turned, and lists what ezdxf makes of the insert
in the world:
  POLYLINE closed x,y x,y ...
  LINE x1 y1 x2 y2
  ELLIPSE cx cy major_x major_y ratio
"attributes FILE": writes with ezdxf references of a block, scaled and turned,
whose attributes stand where another program put them: one turned otherwise
than its reference, one centred on its alignment point, on its own layer and
in its own style.
"attribs FILE": audits the file and lists each reference's attributes, points
in the world:
  errors N / fixes N
  ATTRIB block tag text x y z height rotation halign valign ax ay az layer style
"kept FILE": audits the file and lists its model space's arcs and circles and
what its blocks hold:
  errors N / fixes N
  ARC layer cx cy cz radius start end
  CIRCLE layer cx cy cz radius
  BLOCK name kind [ATTDEF: tag prompt=default | TEXT: text]
"held FILE": writes with ezdxf what an architect's drawing holds beyond
points: polylines with bulges (arcs) and widths at an elevation, light and
old-style, also in a block; an array insert; a line's thickness, line type,
line weight and true colour; a layer that is off, one locked, of their own
line types; a text's style, width factor, oblique angle and middle-centre
alignment; attributes whose tag and value carry blanks, one turned obliquely,
and the next reference's invisible attribute in its own plane.
"door FILE": writes with ezdxf a wall, a door of 900 swinging a quarter
turn, its leaf and swing one light polyline, and columns of 100 inserted as
an array of 3 columns 300 apart and 2 rows 200 apart at (1200, 0).
"holds FILE": audits the file and lists all of that as ezdxf reads it, for
model space and each block, a polyline whether light or old-style alike.
"planes FILE": writes with ezdxf lines of thickness 50, 7.9 and -2, one of
line weight 25, one standing in a tilted plane.
"spaces FILE": writes with ezdxf a line in model space and one in each of
two paper spaces, a polyface mesh of one face and a polygon mesh of 2 by 2 vertices.
"texts FILE": writes with ezdxf a one-line text of each justification (the
aligned and fitted ones between two points 15 apart), one on a tilted plane
turned 20 degrees in it, and a paragraph text of a style of its own; the
standard style in a font of its own.
"upright FILE": writes with ezdxf one-line texts on vertical planes: two facing
-y at 30 and 150 degrees, two facing x at 0 and 90 (straight up), and one
facing (0.6, 0.8, 0) at 75 degrees centred on its point.
"directions FILE": lists each text of the model space by the direction its
baseline runs in the world and its plane's normal:
  TEXT text dx dy dz nx ny nz
"attribs2018 FILE": writes with ezdxf an R2018 drawing of four references of a block with an attribute
definition, each with its attribute, a fifth whose attribute runs over two lines (a paragraph text embedded in
it), and a text and an attribute truly mirrored, one left to right, the other upside down.
"czech-R12 FILE", "czech-R2000 FILE", "czech-R2018 FILE", "czech-R2018-1250 FILE": writes with ezdxf a drawing
whose layers, line type, text style, block and attribute tag are named in Czech and whose texts, paragraph
text (not in R12) and attribute hold Czech letters, with a one-line text holding a path ("\\P" in it): R12 in code
page 1250, R2000 in ezdxf's code page (Czech letters as \\U+XXXX), R2018 in UTF-8, and R2018 whose header names
code page 1250 as CAD programs on Czech systems write it.
"pages-VERSION-PAGE FILE": writes with ezdxf a drawing of the version (R12, R2000, R2018) in the code page
(ANSI_1251, ANSI_1257, DOS852, ANSI_932) whose layer, block, attribute tag and value, text and paragraph text
(not in R12) hold letters of that code page; R2018 in UTF-8 whatever it names. ezdxf writes no DOS code page's
name: it writes the letters in it and the header is given its name after.
"long-paragraph FILE": writes with ezdxf an R2018 drawing of one paragraph text of Greek and Cyrillic longer than
250 bytes, and prints it: MTEXT text
"pieces FILE": lists each piece of the paragraph texts of a file in code page 1250, each read on its own as other
programs read them (\\U+XXXX letters turned), then what ezdxf's recovering reader reads of the whole: PIECE
text / MTEXT text
"names-recovered FILE": the same as ezdxf's recovering reader reads the file: it reads \\U+XXXX in every name
(its strict reader refuses a layer named with one under a block reference with attributes).
"names FILE": lists what the drawing names and says, each with its \\U+XXXX letters:
  LAYER name linetype / LTYPE name description / STYLE name font / BLOCK name entity [tag prompt=default]
  TEXT layer style x y z text / MTEXT layer style text / INSERT layer block x y z / ATTRIB tag text layer style
"groups FILE": audits the file, lists its text styles' fonts and each model-space entity with every group ezdxf reads
of it that is not its default (handles and owners left out), in order of name.
"""
import math
import re
import sys

import ezdxf
import ezdxf.recover
from ezdxf.math import OCS


def n(value):
    text = f"{value:.4f}"
    return "0.0000" if text == "-0.0000" else text


def unescaped(text):
    """A text with its \\U+XXXX letters, which a file in a code page lacking them holds."""
    return re.sub(r"\\U\+([0-9A-Fa-f]{4})", lambda m: chr(int(m.group(1), 16)), text)


def one_line(text):
    return text.replace("\n", "\\P")


def point(p):
    return f"{n(p[0])} {n(p[1])} {n(p[2])}"


def listing(path):
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    for error in auditor.errors:
        print(f"error {error.message}")
    for fix in auditor.fixes:
        print(f"fix {fix.message}")
    print(f"errors {len(auditor.errors)}")
    print(f"fixes {len(auditor.fixes)}")
    with open(path, "rb") as file:
        raw = file.read()
    for layer in doc.layers:
        # ezdxf adds the layer Defpoints on loading when a file has none.
        if layer.dxf.name == "Defpoints" and b"Defpoints" not in raw:
            continue
        print(f"LAYER {layer.dxf.name} {abs(layer.dxf.color)}")
    for e in doc.modelspace():
        kind = e.dxftype()
        d = e.dxf
        if kind == "LINE":
            print(f"LINE {d.layer} {d.color} {point(d.start)} {point(d.end)}")
        elif kind in ("LWPOLYLINE", "POLYLINE"):
            if kind == "LWPOLYLINE":
                ocs = e.ocs()
                points = [ocs.to_wcs((x, y, d.elevation)) for x, y in e.get_points("xy")]
            else:
                points = list(e.points_in_wcs())
            print(f"POLYLINE {d.layer} {d.color} {int(e.is_closed)} "
                  + " ".join(f"{n(p[0])},{n(p[1])},{n(p[2])}" for p in points))
        elif kind == "TEXT":
            aligned = d.halign or d.valign
            at = e.ocs().to_wcs(d.align_point if aligned else d.insert)
            print(f"TEXT {d.layer} {d.color} {n(d.height)} {n(d.rotation)} {point(at)} {unescaped(d.text)}")
        elif kind == "MTEXT":
            print(f"MTEXT {d.layer} {d.color} {n(d.char_height)} {n(e.get_rotation())} {d.attachment_point} "
                  f"{point(d.insert)} {one_line(e.plain_text())}")
        elif kind == "INSERT":
            at = e.ocs().to_wcs(d.insert)
            attribs = "|".join(f"{a.dxf.tag}={a.dxf.text}={'invisible' if a.is_invisible else 'visible'}"
                               for a in e.attribs)
            print(f"INSERT {d.layer} {d.color} {d.name} {point(at)} {point(d.extrusion)} "
                  f"{n(d.xscale)} {n(d.yscale)} {n(d.zscale)} {n(d.rotation)} {attribs}")
        else:
            print(f"OTHER {kind}")


def make(path):
    doc = ezdxf.new("R2000")
    doc.layers.add("SVETLA", color=1)
    doc.layers.add("POPISY", color=3)
    symbol = doc.blocks.new("DAD31")
    symbol.add_lwpolyline([(-5, -5), (5, -5), (5, 5), (-5, 5)], close=True)
    msp = doc.modelspace()
    msp.add_line((0, 0, 800), (4000, 0, 800), dxfattribs={"layer": "POPISY", "color": 5})
    msp.add_lwpolyline([(0, 0), (4000, 0), (4000, 3000), (0, 3000)], close=True,
                       dxfattribs={"layer": "POPISY"})
    msp.add_text("Svislý", dxfattribs={"layer": "POPISY", "height": 100, "rotation": 90,
                                        "insert": (1000, 500, 0)})
    msp.add_text("Šikmý", dxfattribs={"layer": "POPISY", "height": 50, "rotation": 30,
                                       "insert": (2000, 500, 0), "color": 2})
    msp.add_mtext("Odstavec\\Pdruhý díl", dxfattribs={"layer": "POPISY", "char_height": 40, "rotation": 45,
                                                        "insert": (500, 2500, 0), "attachment_point": 5})
    upright = msp.add_blockref("DAD31", (1000, 2000, 2800), dxfattribs={"layer": "SVETLA", "rotation": 270,
                                                                         "xscale": 50, "yscale": 50, "zscale": 50})
    upright.add_attrib("SVITIDLO", "0 0 0 0 -50 -50 1 12 3 4 5 6", (1300, 2000)).dxf.flags = 1
    upright.add_attrib("POPIS", "A12", (1300, 1900))
    # Turned 30 degrees about the x axis: its insertion point stands in its own system.
    normal = (0.0, -math.sin(math.radians(30)), math.cos(math.radians(30)))
    world = (3000.0, 1500.0, 2800.0)
    tilted = msp.add_blockref("DAD31", OCS(normal).from_wcs(world),
                              dxfattribs={"layer": "SVETLA", "rotation": 15, "extrusion": normal,
                                          "xscale": 50, "yscale": 50, "zscale": 50})
    tilted.add_attrib("SVITIDLO", "1 2 3", (0, 0)).dxf.flags = 1
    doc.saveas(path)


def blocks(path):
    doc = ezdxf.new("R2000")
    table = doc.blocks.new("STUL", base_point=(10, 5))
    table.add_lwpolyline([(0, 0), (120, 0), (120, 60), (0, 60)], close=True)
    table.add_line((0, 0), (120, 60))
    table.add_circle((90, 30), 20)
    msp = doc.modelspace()
    ref = msp.add_blockref("STUL", (1000, 500), dxfattribs={"xscale": 2, "yscale": 1.5, "rotation": 30})
    ref.add_attrib("POPIS", "Stůl 1", (1000, 400))
    doc.saveas(path)
    for e in ref.virtual_entities():
        kind = e.dxftype()
        if kind == "LWPOLYLINE":
            ocs = e.ocs()
            points = [ocs.to_wcs((x, y, e.dxf.elevation)) for x, y in e.get_points("xy")]
            print(f"POLYLINE {int(e.is_closed)} " + " ".join(f"{n(p[0])},{n(p[1])}" for p in points))
        elif kind == "LINE":
            print(f"LINE {n(e.dxf.start[0])} {n(e.dxf.start[1])} {n(e.dxf.end[0])} {n(e.dxf.end[1])}")
        elif kind == "ELLIPSE":
            d = e.dxf
            print(f"ELLIPSE {n(d.center[0])} {n(d.center[1])} {n(d.major_axis[0])} {n(d.major_axis[1])} {n(d.ratio)}")
        else:
            print(f"OTHER {kind}")


def attributes(path):
    doc = ezdxf.new("R2000")
    doc.layers.add("POPISY", color=3)
    doc.styles.add("ISOCP", font="isocp.shx")
    symbol = doc.blocks.new("SVT")
    symbol.add_lwpolyline([(-5, -5), (5, -5), (5, 5), (-5, 5)], close=True)
    msp = doc.modelspace()
    first = msp.add_blockref("SVT", (10, 30), dxfattribs={"xscale": 2, "yscale": 3, "rotation": 30})
    first.add_attrib("POPIS", "A12", (1.2, 30.5), dxfattribs={"height": 2.5, "rotation": 75})
    centred = first.add_attrib("CISLO", "Č. 7", (0, 0), dxfattribs={"height": 1.75, "rotation": 30, "layer": "POPISY",
                                                                      "style": "ISOCP"})
    centred.set_placement((14.5, 22.25), align=ezdxf.enums.TextEntityAlignment.MIDDLE_CENTER)
    second = msp.add_blockref("SVT", (-40, 5), dxfattribs={"xscale": 0.5, "yscale": 0.5, "rotation": 200})
    second.add_attrib("POPIS", "B3", (-47.5, 1.5), dxfattribs={"height": 3.0, "rotation": 200})
    doc.saveas(path)


def attribs(path):
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    print(f"errors {len(auditor.errors)}")
    print(f"fixes {len(auditor.fixes)}")
    for insert in doc.modelspace().query("INSERT"):
        for a in insert.attribs:
            d = a.dxf
            ocs = a.ocs()
            align = ocs.to_wcs(d.align_point) if d.hasattr("align_point") else (0, 0, 0)
            text = unescaped(d.text)
            print(f"ATTRIB {insert.dxf.name} {d.tag} {text} {point(ocs.to_wcs(d.insert))} {n(d.height)} "
                  f"{n(d.rotation % 360)} {d.halign} {d.valign} {point(align)} {d.layer} {d.style}")


def kept(path):
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    print(f"errors {len(auditor.errors)}")
    print(f"fixes {len(auditor.fixes)}")
    for e in doc.modelspace():
        d = e.dxf
        if e.dxftype() == "ARC":
            print(f"ARC {d.layer} {point(d.center)} {n(d.radius)} {n(d.start_angle)} {n(d.end_angle)}")
        elif e.dxftype() == "CIRCLE":
            print(f"CIRCLE {d.layer} {point(d.center)} {n(d.radius)}")
    for block in doc.blocks:
        if block.name.startswith("*"):
            continue
        for e in block:
            if e.dxftype() == "ATTDEF":
                print(f"BLOCK {block.name} ATTDEF {e.dxf.tag} {e.dxf.prompt}={e.dxf.text}")
            elif e.dxftype() == "TEXT":
                print(f"BLOCK {block.name} TEXT {e.dxf.text}")
            else:
                print(f"BLOCK {block.name} {e.dxftype()}")


def held(path):
    doc = ezdxf.new("R2004")
    doc.linetypes.add("CARKOVANA", pattern=[0.6, 0.5, -0.1], description="Dashed __ __ __")
    doc.layers.add("STENY", color=1, linetype="CARKOVANA")
    doc.layers.add("VYPNUTA", color=4, linetype="CARKOVANA").off()
    doc.layers.add("ZAMCENA", color=2).lock()
    doc.styles.add("POPISKY", font="OpenSans-Regular.ttf")
    door = doc.blocks.new("DVERE")
    # A door of 900 swinging a quarter turn: the leaf, then the arc back to the wall (bulge tan 22.5 degrees).
    door.add_lwpolyline([(0, 0, 0, 0, 0), (900, 0, 0, 0, math.tan(math.radians(22.5))), (0, 900, 0, 0, 0)],
                        format="xyseb")
    column = doc.blocks.new("SLOUP")
    column.add_lwpolyline([(0, 0), (1, 0), (1, 1), (0, 1)], close=True)
    msp = doc.modelspace()
    msp.add_lwpolyline([(0, 0, 0.5, 0.7, 0.5), (10, 0, 0, 0, 0), (10, 10, 0.2, 0.2, 1)], format="xyseb", close=True,
                       dxfattribs={"layer": "STENY", "elevation": 5})
    msp.add_lwpolyline([(0, 20), (30, 20)], dxfattribs={"layer": "VYPNUTA", "elevation": 5, "const_width": 0.25})
    msp.add_polyline2d([(0, 40, 0.1, 0.3, 1), (10, 40, 0, 0, 0)], format="xyseb", dxfattribs={"elevation": (0, 0, 3)})
    msp.add_blockref("DVERE", (2000, 0), dxfattribs={"rotation": 30})
    msp.add_blockref("SLOUP", (100, 100), dxfattribs={"column_count": 3, "row_count": 2, "column_spacing": 3,
                                                      "row_spacing": 2})
    msp.add_line((0, 60), (40, 60), dxfattribs={"thickness": 2.5, "linetype": "CARKOVANA", "lineweight": 35,
                                                "true_color": 0x123456, "layer": "ZAMCENA"})
    text = msp.add_text("Chodba", dxfattribs={"style": "POPISKY", "width": 0.8, "oblique": 15, "height": 2})
    text.set_placement((50, 60), align=ezdxf.enums.TextEntityAlignment.MIDDLE_CENTER)
    first = msp.add_blockref("SLOUP", (200, 0))
    first.add_attrib("POPIS ", "  A1  ", (202, 0), dxfattribs={"oblique": 12, "height": 1.5})
    normal = (0.0, -math.sin(math.radians(30)), math.cos(math.radians(30)))
    ocs = OCS(normal)
    second = msp.add_blockref("SLOUP", ocs.from_wcs((300, 0, 0)), dxfattribs={"extrusion": normal})
    hidden = second.add_attrib("SVITIDLO", "1 2 3", ocs.from_wcs((302, 0, 0)), dxfattribs={"extrusion": normal})
    hidden.dxf.flags = 1
    doc.saveas(path)


def door(path):
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    msp.add_line((0, -300), (0, 1200))
    msp.add_lwpolyline([(0, 0, 0, 0, 0), (900, 0, 0, 0, math.tan(math.radians(22.5))), (0, 900, 0, 0, 0)],
                       format="xyseb")
    column = doc.blocks.new("SLOUP")
    column.add_lwpolyline([(0, 0), (100, 0), (100, 100), (0, 100)], close=True)
    msp.add_blockref("SLOUP", (1200, 0), dxfattribs={"column_count": 3, "row_count": 2, "column_spacing": 300,
                                                     "row_spacing": 200})
    doc.saveas(path)


def polyline_line(e):
    d = e.dxf
    if e.dxftype() == "LWPOLYLINE":
        vertices = [(x, y, s, w, b) for x, y, s, w, b in e.get_points("xyseb")]
        elevation, width = d.elevation, d.const_width
    else:
        vertices = [(v.dxf.location[0], v.dxf.location[1], v.dxf.start_width, v.dxf.end_width, v.dxf.bulge)
                    for v in e.vertices]
        elevation, width = d.elevation[2], 0.0
    return (f"POLYLINE {d.layer} {int(e.is_closed)} elevation {n(elevation)} width {n(width)} "
            f"thickness {n(d.thickness)} " + " ".join(",".join(n(v) for v in vertex) for vertex in vertices))


def common(e):
    d = e.dxf
    return f"{d.layer} {d.color} {d.linetype} {d.lineweight} {d.get('true_color')}"


def holds_entity(e, where):
    d = e.dxf
    kind = e.dxftype()
    if kind in ("LWPOLYLINE", "POLYLINE"):
        print(f"{where} {polyline_line(e)} {common(e)}")
    elif kind == "LINE":
        print(f"{where} LINE {common(e)} {point(d.start)} {point(d.end)} thickness {n(d.thickness)}")
    elif kind == "TEXT":
        print(f"{where} TEXT {common(e)} {d.text} style {d.style} width {n(d.width)} oblique {n(d.oblique)} "
              f"align {d.halign} {d.valign} {point(d.align_point)} height {n(d.height)}")
    elif kind == "INSERT":
        print(f"{where} INSERT {common(e)} {d.name} {point(e.ocs().to_wcs(d.insert))} rotation {n(d.rotation)} "
              f"array {d.column_count} {d.row_count} {n(d.column_spacing)} {n(d.row_spacing)}")
        for a in e.attribs:
            ad = a.dxf
            print(f"{where}   ATTRIB {ad.tag!r} {ad.text!r} {'invisible' if a.is_invisible else 'visible'} "
                  f"{point(a.ocs().to_wcs(ad.insert))} plane {point(ad.extrusion)} oblique {n(ad.oblique)} "
                  f"height {n(ad.height)}")
    else:
        print(f"{where} {kind}")


def holds(path):
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    for error in auditor.errors:
        print(f"error {error.message}")
    print(f"errors {len(auditor.errors)}")
    for layer in sorted(doc.layers, key=lambda l: l.dxf.name):
        if layer.dxf.name in ("0", "Defpoints"):
            continue
        print(f"LAYER {layer.dxf.name} {layer.color} off {int(layer.is_off())} locked {int(layer.is_locked())} "
              f"{layer.dxf.linetype}")
    style = doc.styles.get("POPISKY")
    print(f"STYLE {style.dxf.name} {style.dxf.font} width {n(style.dxf.width)}")
    linetype = doc.linetypes.get("CARKOVANA")
    print(f"LTYPE {linetype.dxf.name} {linetype.dxf.description} "
          + " ".join(n(t.value) for t in linetype.pattern_tags.tags if t.code == 49))
    for e in doc.modelspace():
        holds_entity(e, "MODEL")
    for block in sorted(doc.blocks, key=lambda b: b.name):
        if not block.name.startswith("*"):
            for e in block:
                holds_entity(e, f"BLOCK {block.name}")


def planes(path):
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    for k, thickness in enumerate((50, 7.9, -2)):
        msp.add_line((0, k), (10, k), dxfattribs={"thickness": thickness})
    msp.add_line((0, 5), (10, 5), dxfattribs={"lineweight": 25})
    msp.add_line((0, 6), (10, 6), dxfattribs={"thickness": 3, "extrusion": (0.6, 0, 0.8)})
    doc.saveas(path)


def spaces(path):
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    msp.add_line((0, 0), (10, 0))
    doc.layout("Layout1").add_line((0, 0), (5, 5))
    doc.new_layout("Layout2").add_line((0, 0), (2, 2))
    face = msp.add_polyface()
    face.append_face([(0, 0, 0), (1, 0, 0), (1, 1, 0)])
    mesh = msp.add_polymesh(size=(2, 2))
    for m in range(2):
        for k in range(2):
            mesh.set_mesh_vertex((m, k), (m, k, m * k))
    doc.saveas(path)


def texts(path):
    from ezdxf.enums import TextEntityAlignment
    doc = ezdxf.new("R2000")
    doc.styles.get("Standard").dxf.font = "arial.ttf"
    doc.styles.new("POPISKY", dxfattribs={"font": "arial.ttf"})
    msp = doc.modelspace()
    for k, align in enumerate(TextEntityAlignment):
        text = msp.add_text(align.name, dxfattribs={"height": 2.5})
        if align in (TextEntityAlignment.ALIGNED, TextEntityAlignment.FIT):
            text.set_placement((0, 10 * k), (15, 10 * k), align=align)
        else:
            text.set_placement((0, 10 * k), align=align)
    msp.add_text("Sikmy", dxfattribs={"height": 2.5, "rotation": 20, "insert": (1, 2, 3),
                                      "extrusion": (0, -0.6, 0.8)})
    msp.add_mtext("Odstavec", dxfattribs={"char_height": 2.5, "style": "POPISKY", "insert": (0, -10)})
    doc.saveas(path)


def upright(path):
    from ezdxf.enums import TextEntityAlignment
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    for k, (normal, angle) in enumerate((((0, -1, 0), 30), ((0, -1, 0), 150), ((1, 0, 0), 0), ((1, 0, 0), 90))):
        msp.add_text(f"Svisly{k}", dxfattribs={"height": 2.5, "rotation": angle, "insert": (k, 2, 3),
                                               "extrusion": normal})
    centred = msp.add_text("Uprostred", dxfattribs={"height": 2.5, "rotation": 75, "extrusion": (0.6, 0.8, 0)})
    centred.set_placement((4, 5, 6), align=TextEntityAlignment.MIDDLE_CENTER)
    doc.saveas(path)


def directions(path):
    doc = ezdxf.readfile(path)
    for e in doc.modelspace().query("TEXT"):
        d = e.dxf
        print(f"TEXT {d.text} {point(e.ocs().to_wcs(ezdxf.math.Vec3.from_deg_angle(d.rotation)))} {point(d.extrusion)}")


def attribs2018(path):
    doc = ezdxf.new("R2018")
    symbol = doc.blocks.new("SVT")
    symbol.add_lwpolyline([(-5, -5), (5, -5), (5, 5), (-5, 5)], close=True)
    symbol.add_attdef("CISLO", (0, -8), dxfattribs={"height": 2.5})
    msp = doc.modelspace()
    for k in range(4):
        msp.add_blockref("SVT", (20 * k, 0)).add_attrib("CISLO", f"A{k}", (20 * k, -8), dxfattribs={"height": 2.5})
    paragraph = ezdxf.entities.MText.new(dxfattribs={"char_height": 2.5, "attachment_point": 5})
    paragraph.text = "Dva\\Pradky"
    two_lines = msp.add_blockref("SVT", (80, 0)).add_attrib("CISLO", "Dva", (80, -8), dxfattribs={"height": 2.5})
    two_lines.embed_mtext(paragraph)
    msp.add_text("Zrcadleny", dxfattribs={"height": 2.5, "insert": (0, 20), "text_generation_flag": 2})
    msp.add_blockref("SVT", (0, 40)).add_attrib("CISLO", "Vzhuru", (0, 32),
                                                 dxfattribs={"height": 2.5, "text_generation_flag": 4})
    doc.saveas(path)


CZECH = {
    "layer": "Stěny", "lamps": "Světla_ŘŽ", "linetype": "Čárkovaná", "style": "Popisky_ěš", "block": "Svítidlo_ŘŽ",
    "tag": "ČÍSLO_Ů",
}


def czech(path, kind):
    version = kind.split("-")[0]
    doc = ezdxf.new(version)
    # ezdxf writes R2007 and later in UTF-8 whatever code page it names.
    if kind in ("R12", "R2018-1250"):
        doc.encoding = "cp1250"
    doc.linetypes.add(CZECH["linetype"], pattern=[0.6, 0.5, -0.1], description="Čárky ňŘ __ __")
    doc.layers.add(CZECH["layer"], color=1, linetype=CZECH["linetype"])
    doc.layers.add(CZECH["lamps"], color=3)
    doc.styles.add(CZECH["style"], font="arial.ttf")
    block = doc.blocks.new(CZECH["block"])
    block.add_line((-5, -5), (5, 5))
    block.add_attdef(CZECH["tag"], (0, -8), dxfattribs={"height": 2.5, "prompt": "Číslo svítidla ň"})
    msp = doc.modelspace()
    msp.add_line((0, 0), (100, 0), dxfattribs={"layer": CZECH["layer"]})
    reference = msp.add_blockref(CZECH["block"], (50, 50), dxfattribs={"layer": CZECH["lamps"]})
    reference.add_attrib(CZECH["tag"], "Kůň Ř 12", (50, 42), dxfattribs={"height": 2.5, "layer": CZECH["lamps"],
                                                                       "style": CZECH["style"]})
    msp.add_text("Žluťoučký kůň úpěl ďábelské ódy ňŘ", dxfattribs={"layer": CZECH["lamps"], "style": CZECH["style"],
                                                                  "height": 2.5, "insert": (0, 20)})
    msp.add_text("C:\\Projekty\\Plan\\výkres.dwg", dxfattribs={"height": 2.5, "insert": (10, 30)})
    if version != "R12":
        msp.add_mtext("Odstavec ňŘ\\Pdruhý řádek", dxfattribs={"layer": CZECH["layer"], "char_height": 2.5,
                                                                "insert": (0, 60)})
    doc.saveas(path)


PAGES = {
    "ANSI_1251": {"codec": "cp1251", "layer": "Слой", "block": "Светильник", "tag": "НОМЕР", "value": "Щит №5",
                  "text": "Привет, мир", "mtext": "Освещение\\Pвторая строка"},
    "ANSI_1257": {"codec": "cp1257", "layer": "Sluoksnis_ĄČ", "block": "Gaismeklis_ķļņ", "tag": "NUMURS_Ē",
                  "value": "Nr. ģ 12", "text": "Šviestuvas ąčęėįšųūž", "mtext": "Apšvietimas\\Pantra eilutė"},
    "DOS852": {"codec": "cp852", "layer": "Stěny_ŘŽ", "block": "Svítidlo_ů", "tag": "ČÍSLO", "value": "Kůň 12",
               "text": "Osvětlení kanceláře", "mtext": "Odstavec ňŘ\\Pdruhý řádek"},
    # The second byte of ソ, 表 and 能 in code page 932 is a backslash.
    "ANSI_932": {"codec": "cp932", "layer": "レイヤ_表", "block": "照明_能", "tag": "番号", "value": "表示 12",
                 "text": "照明器具ソフト", "mtext": "ソフト表\\P二行目"},
}


def pages(path, kind):
    version, page = kind.split("-", 1)
    letters = PAGES[page]
    doc = ezdxf.new(version)
    if version != "R2018":
        doc.encoding = letters["codec"]
    doc.layers.add(letters["layer"], color=1)
    block = doc.blocks.new(letters["block"])
    block.add_line((-5, -5), (5, 5))
    block.add_attdef(letters["tag"], (0, -8), dxfattribs={"height": 2.5})
    msp = doc.modelspace()
    msp.add_line((0, 0), (100, 0), dxfattribs={"layer": letters["layer"]})
    reference = msp.add_blockref(letters["block"], (50, 50), dxfattribs={"layer": letters["layer"]})
    reference.add_attrib(letters["tag"], letters["value"], (50, 42), dxfattribs={"height": 2.5})
    msp.add_text(letters["text"], dxfattribs={"layer": letters["layer"], "height": 2.5, "insert": (0, 20)})
    if version != "R12":
        msp.add_mtext(letters["mtext"], dxfattribs={"layer": letters["layer"], "char_height": 2.5, "insert": (0, 60)})
    doc.saveas(path)
    if version != "R2018" and page.startswith("DOS"):
        with open(path, "rb") as file:
            raw = file.read()
        named = raw.replace(b"$DWGCODEPAGE\n  3\nANSI_1252\n", b"$DWGCODEPAGE\n  3\n" + page.encode() + b"\n", 1)
        if named == raw:
            sys.exit("no code page in the header to name")
        with open(path, "wb") as file:
            file.write(named)


def long_paragraph(path):
    doc = ezdxf.new("R2018")
    text = ("Ελληνικά γράμματα και русские буквы стоят рядом в одном абзаце; " * 5).strip()
    doc.modelspace().add_mtext(text, dxfattribs={"char_height": 2.5, "width": 400, "insert": (0, 0)})
    doc.saveas(path)
    print(f"MTEXT {text}")


def pieces(path):
    with open(path, encoding="cp1250", newline="") as file:
        lines = file.read().split("\n")
    pairs = [(lines[k].strip(), lines[k + 1].rstrip("\r")) for k in range(0, len(lines) - 1, 2)]
    inside = False
    for code, value in pairs:
        if code == "0":
            inside = value == "MTEXT"
        elif inside and code in ("1", "3"):
            print(f"PIECE {unescaped(value)}")
    for e in ezdxf.recover.readfile(path)[0].modelspace().query("MTEXT"):
        print(f"MTEXT {one_line(e.plain_text())}")


def names(path, recovered=False):
    doc = ezdxf.recover.readfile(path)[0] if recovered else ezdxf.readfile(path)
    print(f"errors {len(doc.audit().errors)}")
    for layer in sorted(doc.layers, key=lambda l: l.dxf.name):
        if layer.dxf.name not in ("0", "Defpoints"):
            print(f"LAYER {unescaped(layer.dxf.name)} {unescaped(layer.dxf.linetype)}")
    for linetype in sorted(doc.linetypes, key=lambda t: t.dxf.name):
        if linetype.dxf.name.upper() not in ("BYBLOCK", "BYLAYER", "CONTINUOUS"):
            print(f"LTYPE {unescaped(linetype.dxf.name)} {unescaped(linetype.dxf.description)}")
    for style in sorted(doc.styles, key=lambda t: t.dxf.name):
        if style.dxf.name.upper() != "STANDARD":
            print(f"STYLE {unescaped(style.dxf.name)} {style.dxf.font}")
    for block in sorted(doc.blocks, key=lambda b: b.name):
        if block.name.startswith("*"):
            continue
        for e in block:
            held = f" {unescaped(e.dxf.tag)} {unescaped(e.dxf.prompt)}={unescaped(e.dxf.text)}" if e.dxftype() == "ATTDEF" else ""
            print(f"BLOCK {unescaped(block.name)} {e.dxftype()}{held}")
    for e in doc.modelspace():
        d = e.dxf
        if e.dxftype() == "TEXT":
            print(f"TEXT {unescaped(d.layer)} {unescaped(d.style)} {point(d.insert)} {unescaped(d.text)}")
        elif e.dxftype() == "MTEXT":
            print(f"MTEXT {unescaped(d.layer)} {unescaped(d.style)} {one_line(unescaped(e.plain_text()))}")
        elif e.dxftype() == "INSERT":
            print(f"INSERT {unescaped(d.layer)} {unescaped(d.name)} {point(d.insert)}")
            for a in e.attribs:
                print(f"ATTRIB {unescaped(a.dxf.tag)} {unescaped(a.dxf.text)} {unescaped(a.dxf.layer)} "
                      f"{unescaped(a.dxf.style)}")
        else:
            print(f"{e.dxftype()} {unescaped(d.layer)} {unescaped(d.get('linetype', 'BYLAYER'))}")


def shown(value):
    if isinstance(value, float):
        return n(value)
    if isinstance(value, (tuple, ezdxf.math.Vec3, ezdxf.math.Vec2)):
        return ",".join(n(c) for c in value)
    return str(value)


def groups(path):
    doc = ezdxf.readfile(path)
    print(f"errors {len(doc.audit().errors)}")
    for style in sorted(doc.styles, key=lambda s: s.dxf.name):
        print(f"STYLE {style.dxf.name} font={style.dxf.font}")
    for e in doc.modelspace():
        held = []
        for name, value in sorted(e.dxf.all_existing_dxf_attribs().items()):
            definition = e.DXFATTRIBS.get(name)
            if name in ("handle", "owner") or (definition is not None and definition.default is not None
                                                and value == definition.default):
                continue
            # A text standing on its insertion point has no use for an alignment point.
            if name == "align_point" and e.dxf.get("halign", 0) == 0 and e.dxf.get("valign", 0) == 0:
                continue
            held.append(f"{name}={shown(value)}")
        print(e.dxftype(), " ".join(held))


if __name__ == "__main__":
    commands = {
        "make": make,
        "blocks": blocks,
        "attributes": attributes,
        "attribs": attribs,
        "attribs2018": attribs2018,
        "kept": kept,
        "door": door,
        "held": held,
        "holds": holds,
        "planes": planes,
        "groups": groups,
        "spaces": spaces,
        "texts": texts,
        "upright": upright,
        "directions": directions,
        "names": names,
        "names-recovered": lambda path: names(path, recovered=True),
        "long-paragraph": long_paragraph,
        "pieces": pieces,
    }
    if sys.argv[1].startswith("pages-"):
        pages(sys.argv[2], sys.argv[1][len("pages-"):])
    elif sys.argv[1].startswith("czech-"):
        czech(sys.argv[2], sys.argv[1][len("czech-"):])
    else:
        commands.get(sys.argv[1], listing)(sys.argv[2])
