#!/usr/bin/env python3
"""Draws one paper-space layout of a DXF file with ezdxf's drawing add-on (python3-ezdxf and
python3-matplotlib) into a PNG at the layout's paper size: an illustration of what another
reader makes of the file, not a check. ezdxf 0.18 draws plan viewports only, does not clip
their content to the viewport and shows \\U+XXXX and %%% as written.

usage: dxf_picture.py FILE.dxf LAYOUT OUT.png
"""
import sys
import ezdxf
import matplotlib
matplotlib.use("Agg")
import matplotlib.pyplot as plt
from ezdxf.addons.drawing import Frontend, RenderContext
from ezdxf.addons.drawing.matplotlib import MatplotlibBackend

path, name, out = sys.argv[1:4]
doc = ezdxf.readfile(path)
layout = doc.layout(name)
w, h = layout.dxf_layout.dxf.paper_width, layout.dxf_layout.dxf.paper_height
fig = plt.figure(figsize=(w / 50, h / 50))
ax = fig.add_axes([0, 0, 1, 1])
Frontend(RenderContext(doc), MatplotlibBackend(ax)).draw_layout(layout, finalize=False)
fig.set_size_inches(w / 50, h / 50)
ax.set_axis_off()
ax.set_xlim(0, w)
ax.set_ylim(0, h)
ax.set_aspect("equal", adjustable="box")
ax.set_autoscale_on(False)
fig.savefig(out, dpi=60)
