# SPDX-License-Identifier: GPL-3.0-or-later
"""Generate Orvenna's "thinking figure" artwork as plain SVG files.

Writes, into art/figure/:
  00.svg ... 05.svg   180x240, a seated cartoon figure, chin on fist, on a
                      flat greyish-blue ground; only the face (eyes, lids,
                      brows, mouth) and a little of the hand change between
                      frames. Picture NN is picture NN of the image set.
  icon.svg            115x115, the figure's face in a round badge.

Standard library only.  Every flat colour is an entry of the program's
fixed 256-colour palette (the 6x6x6 web cube), no gradients, no text.
Run: /usr/bin/python3 tools/art/gen_figure.py
"""

import os
import re

# Where the figure's pictures lie: this script is tools/art/gen_figure.py.
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "art", "figure")

# ---------------------------------------------------------------- colours
BG = "#9999CC"          # flat greyish-blue ground
SHADOW = "#666699"      # floor shadow under the stool
INK = "#000000"         # outlines
SKIN = "#FFCC99"
SKIN_DARK = "#CC9966"   # inside of the ears
HAIR = "#663300"
SHIRT = "#CC3333"
SHIRT_DARK = "#993333"
TROUSERS = "#336699"
SHOE = "#333333"
WOOD = "#CC9933"
WOOD_DARK = "#996633"
WHITE = "#FFFFFF"
MOUTH = "#993333"
BLUSH = "#FF9999"

W = 2.5                 # main outline width (px)

# Head geometry (shared by frames and icon, in frame coordinates).
HEAD_CX, HEAD_CY, HEAD_RX, HEAD_RY = 94, 60, 34, 35
HEAD_TILT = -6          # degrees; leans towards the supporting fist
EYE_L = (80, 61)        # viewer's left eye centre
EYE_R = (108, 61)
EYE_RX, EYE_RY = 8, 10
PUPIL_R = 4.6

# ------------------------------------------------------------ expressions
# gaze:  pupil offset (dx, dy) in px, same for both eyes.
# lids:  upper lid cover of each eye as (outer, inner) fraction of its
#        height (0 = wide open, 1 = shut); the lid edge is a straight line
#        from outer to inner corner, so unequal values slant it.
# lower: lower-lid raise (fraction of eye height) for smiling eyes.
# brows: (inner_dy, outer_dy, arch) for the left and the right brow, in px
#        relative to the resting brow line (negative = higher).
# mouth: a key of MOUTHS.   hand: "fist" or "tap" (index finger raised).
EXPRESSIONS = [
    # 0: resting, neutral - never shown, but complete
    dict(gaze=(0, 0), lids=((0.15, 0.15), (0.15, 0.15)), lower=0.0,
         brows=((0, 0, 2), (0, 0, 2)), mouth="rest", hand="fist", blush=False),
    # 1: pondering - eyes half closed, looking down
    dict(gaze=(-1, 4), lids=((0.55, 0.5), (0.5, 0.55)), lower=0.0,
         brows=((2, 3, 1), (2, 3, 1)), mouth="hmm", hand="fist", blush=False),
    # 2: eyes up to the viewer's left, puckered mouth, finger taps
    dict(gaze=(-4, -5), lids=((0.0, 0.0), (0.0, 0.0)), lower=0.0,
         brows=((-2, -5, 3), (-1, -3, 3)), mouth="oo", hand="tap", blush=False),
    # 3: eyes to the other side, right brow raised, doubtful wavy mouth
    dict(gaze=(4, -2), lids=((0.3, 0.25), (0.0, 0.0)), lower=0.0,
         brows=((3, 3, 0), (-5, -7, 3)), mouth="side", hand="fist", blush=False),
    # 4: effort - frowning brows, squint, clenched teeth, finger taps
    dict(gaze=(0, 1), lids=((0.2, 0.55), (0.55, 0.2)), lower=0.25,
         brows=((6, -2, 0), (6, -2, 0)), mouth="strain", hand="tap", blush=False),
    # 5: dawning, knowing smile - sly eyes towards the viewer, blush
    dict(gaze=(3, 1), lids=((0.3, 0.3), (0.3, 0.3)), lower=0.15,
         brows=((-4, -2, 3), (-5, -4, 4)), mouth="smirk", hand="fist", blush=True),
]


def fmt(v):
    return ("%.2f" % v).rstrip("0").rstrip(".")


def path(d, fill="none", stroke=INK, width=W, extra=""):
    return ('<path d="%s" fill="%s" stroke="%s" stroke-width="%s" '
            'stroke-linejoin="round" stroke-linecap="round"%s/>'
            % (d, fill, stroke, fmt(width), extra))


def ellipse(cx, cy, rx, ry, fill, stroke=INK, width=W, extra=""):
    s = ('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s"'
         % (fmt(cx), fmt(cy), fmt(rx), fmt(ry), fill))
    if stroke != "none":
        s += ' stroke="%s" stroke-width="%s"' % (stroke, fmt(width))
    return s + extra + "/>"


# ----------------------------------------------------------- mouth shapes
# Coordinates are absolute frame coordinates (inside the tilted head group).
MOUTHS = {
    "rest": [path("M85,83 Q94,88 103,83", width=3)],
    "hmm": [path("M86,85 L101,84", width=3),
            path("M101,84 Q104,83 105,80", width=2.5)],
    "oo": [ellipse(97, 85, 4, 5, MOUTH, width=2.5)],
    "side": [path("M88,86 Q92,83 96,86 T104,85 Q107,84 108,81", width=3)],
    "strain": [path("M81,86 L101,86 L107,84 L104,89 L100,89 L85,90 Z",
                    fill=WHITE, width=2.5),
               path("M87,86 L87,90 M93,86 L93,90 M99,86 L99,89.5", width=1.5)],
    "smirk": [path("M81,80 Q95,96 110,78 Q96,86 81,80 Z", fill=MOUTH, width=2.5),
              path("M108,76 Q112,78 111,82", width=2.5)],
}


# ------------------------------------------------------------- the figure
def base_body():
    """Everything except the head and the raised arm: ground, stool, legs,
    torso and the resting arm."""
    out = []
    out.append('<rect x="0" y="0" width="180" height="240" fill="%s"/>' % BG)
    out.append(ellipse(92, 232, 72, 7, SHADOW, stroke="none"))
    # stool: seat slab, two front legs and the back legs between them
    out.append(path("M56,200 L56,232 M128,200 L128,232", stroke=WOOD_DARK, width=8))
    out.append(path("M40,186 L38,234 L48,234 L50,192 Z", fill=WOOD))
    out.append(path("M144,186 L146,234 L136,234 L134,192 Z", fill=WOOD))
    out.append(path("M30,178 L154,178 L154,192 L30,192 Z", fill=WOOD))
    out.append(path("M32,184 L152,184", stroke=WOOD_DARK, width=2))
    # shins and shoes
    for x in (52, 106):
        out.append(path("M%d,190 L%d,224 L%d,224 L%d,190 Z"
                        % (x, x + 2, x + 24, x + 26), fill=TROUSERS))
        out.append(path("M%d,232 C%d,220 %d,220 %d,228 L%d,234 L%d,234 Z"
                        % (x - 4, x + 2, x + 24, x + 32, x + 32, x - 4),
                        fill=SHOE))
    # thighs seen from the front: rounded knees, feet apart
    out.append(path("M46,174 Q44,196 64,198 Q86,198 88,180 L92,168 L50,166 Z",
                    fill=TROUSERS))
    out.append(path("M140,174 Q142,196 122,198 Q100,198 98,180 L94,168 L136,166 Z",
                    fill=TROUSERS))
    out.append(path("M90,172 L92,192", width=2))
    # torso: hunched, shoulders rounded up around the lowered head
    out.append(path("M52,174 C46,156 40,124 48,108 C56,96 76,92 94,92 "
                    "C112,92 132,96 140,108 C148,124 142,156 136,174 "
                    "Q94,182 52,174 Z", fill=SHIRT))
    out.append(path("M62,162 Q94,170 128,162", stroke=SHIRT_DARK, width=2))
    # resting arm (viewer's right): bare arm down the side, hand on the knee
    out.append(path("M132,130 C144,134 148,146 146,160 L132,162 "
                    "C132,150 130,140 128,134 Z", fill=SKIN))
    out.append(path("M146,154 C148,166 140,178 132,182 L122,176 "
                    "C128,170 132,164 132,156 Z", fill=SKIN))
    out.append(path("M118,170 C128,168 138,172 136,184 C134,192 120,192 "
                    "116,186 C112,180 112,172 118,170 Z", fill=SKIN))
    out.append(path("M120,186 L122,190 M126,187 L127,191 M131,186 L132,190",
                    width=1.8))
    out.append(path("M124,98 C142,100 151,116 149,140 L128,143 "
                    "C129,128 126,118 118,112 Z", fill=SHIRT))
    return out


def head_back():
    """Ears, head shape and hair (drawn inside the tilted head group)."""
    cx, cy = HEAD_CX, HEAD_CY
    out = []
    for side in (-1, 1):
        ex = cx + side * (HEAD_RX - 1)
        out.append(ellipse(ex, cy + 4, 7, 10, SKIN))
        out.append(path("M%s,%s Q%s,%s %s,%s"
                        % (fmt(ex + side * 2), cy - 1, fmt(ex + side * 5), cy + 4,
                           fmt(ex + side * 2), cy + 9),
                        stroke=SKIN_DARK, width=2))
    out.append(ellipse(cx, cy, HEAD_RX, HEAD_RY, SKIN))
    # hair: a tousled cap above a high hairline (brows stay on bare skin)
    hair = [(-35, -2),
            (-41, -30, -22, -48, 0, -42), (8, -50, 30, -46, 30, -34),
            (40, -30, 40, -12, 35, -2),
            (34, -16, 30, -26, 22, -29), (16, -24, 8, -27, 4, -31),
            (-2, -27, -12, -28, -16, -32), (-24, -30, -31, -20, -35, -2)]
    d = "M%d,%d" % (cx + hair[0][0], cy + hair[0][1])
    for seg in hair[1:]:
        d += " C" + " ".join("%d,%d" % (cx + seg[i], cy + seg[i + 1])
                             for i in (0, 2, 4))
    out.append(path(d + " Z", fill=HAIR))
    # nose
    out.append(path("M%d,%d Q%d,%d %d,%d" % (cx - 2, cy + 8, cx + 6, cy + 14,
                                            cx - 1, cy + 16),
                    width=2.5))
    return out


def eye(n, center, gaze, upper, lower):
    """One eye: white, pupil, upper and lower lid, all clipped to the eye.
    upper = (outer, inner) cover fractions; n = 0 for the left eye."""
    ex, ey = center
    clip = "eye%d" % n
    top, h = ey - EYE_RY, 2 * EYE_RY
    x0, x1 = ex - EYE_RX - 3, ex + EYE_RX + 3
    # outer corner of the left eye is on the left, of the right eye on the right
    yl = top + h * (upper[0] if n == 0 else upper[1])
    yr = top + h * (upper[1] if n == 0 else upper[0])
    out = ['<clipPath id="%s"><ellipse cx="%s" cy="%s" rx="%s" ry="%s"/>'
           '</clipPath>' % (clip, ex, ey, EYE_RX, EYE_RY),
           ellipse(ex, ey, EYE_RX, EYE_RY, WHITE, stroke="none")]
    g = ['<g clip-path="url(#%s)">' % clip]
    px, py = ex + gaze[0], ey + gaze[1]
    g.append('<circle cx="%s" cy="%s" r="%s" fill="%s"/>'
             % (fmt(px), fmt(py), PUPIL_R, INK))
    g.append('<circle cx="%s" cy="%s" r="1.5" fill="%s"/>'
             % (fmt(px - 1.6), fmt(py - 1.8), WHITE))
    if max(upper) > 0.02:
        g.append(path("M%s,%s L%s,%s L%s,%s L%s,%s Z"
                      % (fmt(x0), top - 2, fmt(x1), top - 2, fmt(x1), fmt(yr),
                         fmt(x0), fmt(yl)), fill=SKIN, stroke="none"))
        g.append(path("M%s,%s L%s,%s" % (fmt(x0), fmt(yl), fmt(x1), fmt(yr)),
                      width=2.5))
    if lower > 0.02:
        yb = ey + EYE_RY
        yt = yb - h * lower
        g.append(path("M%s,%s Q%s,%s %s,%s L%s,%s L%s,%s Z"
                      % (fmt(x0), yb, ex, fmt(yt - h * lower * 0.6), fmt(x1), yb,
                         fmt(x1), yb + 3, fmt(x0), yb + 3),
                      fill=SKIN, stroke=INK, width=2))
    g.append("</g>")
    out += g
    out.append(ellipse(ex, ey, EYE_RX, EYE_RY, "none", width=2.5))
    return out


def brow(n, shape):
    """A thick brow line; shape = (inner_dy, outer_dy, arch)."""
    inner_dy, outer_dy, arch = shape
    base = EYE_L[1] - EYE_RY - 5
    if n == 0:
        xo, xi = EYE_L[0] - 10, EYE_L[0] + 8
    else:
        xo, xi = EYE_R[0] + 10, EYE_R[0] - 8
    yo, yi = base + outer_dy, base + inner_dy
    xm, ym = (xo + xi) / 2.0, (yo + yi) / 2.0 - arch * 2
    return [path("M%s,%s Q%s,%s %s,%s" % (xo, yo, fmt(xm), fmt(ym), xi, yi),
                 stroke=HAIR, width=5)]


def face_parts(expr, with_blush=True, dot_eyes=False):
    """Eyes, brows, mouth and cheeks for one expression.  dot_eyes draws
    plain solid eyes instead (the icon, legible at 16 px)."""
    out = []
    if expr["blush"] and with_blush:
        out.append(ellipse(HEAD_CX - 22, HEAD_CY + 18, 6, 3.5, BLUSH, stroke="none"))
        out.append(ellipse(HEAD_CX + 24, HEAD_CY + 16, 6, 3.5, BLUSH, stroke="none"))
    for n, (ex, ey) in enumerate((EYE_L, EYE_R)):
        if dot_eyes:
            out.append(ellipse(ex + expr["gaze"][0], ey + expr["gaze"][1],
                               6, 8.5, INK, stroke="none"))
            out.append('<circle cx="%s" cy="%s" r="2.2" fill="%s"/>'
                       % (ex + expr["gaze"][0] - 2, ey + expr["gaze"][1] - 3, WHITE))
        else:
            out += eye(n, (ex, ey), expr["gaze"], expr["lids"][n], expr["lower"])
    for n in (0, 1):
        out += brow(n, expr["brows"][n])
    out += MOUTHS[expr["mouth"]]
    return out


def fist(hand):
    """The thinking arm: sleeve, forearm up from the knee, fist at the chin."""
    out = []
    # bare upper arm hanging from the short sleeve down to the knee
    out.append(path("M42,134 C40,148 42,160 46,168 L62,170 "
                    "C60,156 60,146 62,138 Z", fill=SKIN))
    out.append(path("M64,98 C46,100 37,116 39,140 L62,143 "
                    "C61,128 66,118 74,112 Z", fill=SHIRT))
    # forearm from the elbow (resting on the knee) up to the chin
    out.append(path("M46,166 C52,178 64,178 66,170 L88,112 L74,106 Z", fill=SKIN))
    # fist, knuckles towards the viewer
    out.append(path("M70,98 C70,90 90,88 98,92 C104,96 104,112 96,116 "
                    "C88,120 74,118 71,110 Z", fill=SKIN))
    if hand == "tap":
        # index finger raised, tapping the cheek
        out.append(path("M72,100 C68,94 66,86 68,79 C70,74 77,75 76,80 "
                        "C75,86 77,92 81,98 Z", fill=SKIN))
        out.append(path("M84,100 Q92,98 99,101 M85,106 Q92,104 99,107", width=1.8))
    else:
        out.append(path("M73,100 Q86,96 99,99 M74,106 Q86,103 99,106 "
                        "M75,111 Q86,109 97,112", width=1.8))
    # thumb wrapped over the front
    out.append(path("M72,104 Q80,102 86,106", width=2))
    return out


def frame_svg(expr):
    parts = base_body()
    parts.append('<g transform="rotate(%d %d %d)">' % (HEAD_TILT, HEAD_CX, HEAD_CY))
    parts += head_back()
    parts += face_parts(expr)
    parts.append("</g>")
    parts += fist(expr["hand"])
    return svg_doc(180, 240, parts)


# The icon's face: a calm, knowing look at the viewer.
ICON_EXPR = dict(gaze=(1, 0), lids=((0.2, 0.2), (0.2, 0.2)), lower=0.0,
                 brows=((-3, -1, 3), (-4, -3, 3)), mouth="smirk", hand="fist",
                 blush=False)


def thicken(parts, k):
    """Scale every stroke-width in the SVG snippets by k (bolder icon)."""
    return [re.sub(r'stroke-width="([0-9.]+)"',
                   lambda m: 'stroke-width="%s"' % fmt(float(m.group(1)) * k), p)
            for p in parts]


def icon_svg():
    """The face in a round badge; thick outlines, few flat colours, the
    outside of the badge transparent."""
    parts = [ellipse(57.5, 57.5, 54, 54, BG, width=5),
             '<clipPath id="badge"><circle cx="57.5" cy="57.5" r="52"/></clipPath>',
             '<g clip-path="url(#badge)">',
             # frame coordinates of the head, moved into the badge
             '<g transform="translate(57.5 62) translate(-%d -%d)">'
             % (HEAD_CX, HEAD_CY)]
    face = [path("M34,150 C34,112 56,94 94,94 C132,94 154,112 154,150 Z",
                 fill=SHIRT, width=W * 1.4)]
    face.append('<g transform="rotate(%d %d %d)">' % (HEAD_TILT, HEAD_CX, HEAD_CY))
    face += thicken(head_back(), 1.4)
    face += thicken(face_parts(ICON_EXPR, dot_eyes=True), 1.3)
    face.append("</g>")
    face.append(path("M70,98 C70,90 90,88 98,92 C104,96 104,112 96,116 "
                     "C88,120 74,118 71,110 Z", fill=SKIN, width=W * 1.4))
    face.append(path("M73,100 Q86,96 99,99 M74,106 Q86,103 99,106", width=1.8))
    parts += face
    parts.append("</g></g>")
    parts.append(ellipse(57.5, 57.5, 54, 54, "none", width=5))
    return svg_doc(115, 115, parts)


def svg_doc(w, h, parts):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
            'viewBox="0 0 %d %d">\n%s\n</svg>\n'
            % (w, h, w, h, "\n".join(parts)))


def main():
    for n, expr in enumerate(EXPRESSIONS):
        with open(os.path.join(OUT, "%02d.svg" % n), "w", encoding="utf-8") as f:
            f.write(frame_svg(expr))
    with open(os.path.join(OUT, "icon.svg"), "w", encoding="utf-8") as f:
        f.write(icon_svg())


if __name__ == "__main__":
    main()
