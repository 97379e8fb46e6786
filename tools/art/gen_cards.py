# SPDX-License-Identifier: GPL-3.0-or-later
"""Generate Orvenna's card pictures: art/cards/00.svg ... 11.svg (120 x 167);
picture NN is picture NN of the card image set. Eleven faces (sixes, sevens,
eights) and one card back. Which card each picture shows is read from the
program's own table (CardSet::Faces in src/trick/Cards.h), and each SVG names
its card in its <title>.
Run: /usr/bin/python3 tools/art/gen_cards.py"""

import os
import re

W, H = 120, 167
CX, CY = W / 2, H / 2
RED, BLACK = "#CC0000", "#000000"

RANKS = {6: "six", 7: "seven", 8: "eight"}
RANK_NUMBERS = {"Six": 6, "Seven": 7, "Eight": 8}


# The tree's top: this script is tools/art/gen_cards.py.
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def cards():
    """(rank, suit) by index from CardSet::Faces; None is the card back."""
    header = os.path.join(ROOT, "src", "trick", "Cards.h")
    with open(header, encoding="utf-8") as f:
        table = re.search(r"TFace Faces\[\] = \{(.*?)\n\};", f.read(), re.S).group(1)
    faces = re.findall(r"^\s*(?:TCard\{TRank::(\w+), TSuit::(\w+)\}|(Back)),", table, re.M)
    if len(faces) != len(table.strip().splitlines()):
        raise SystemExit("gen_cards.py: a row of CardSet::Faces is neither a TCard nor the Back")
    return [None if back else (RANK_NUMBERS[rank], suit.lower().rstrip("s"))
            for rank, suit, back in faces]


def title(card):
    return "card back" if card is None else "%s of %ss" % (RANKS[card[0]], card[1])


def suit_shape(suit):
    """One suit sign, about 100 units across, centred on the origin."""
    shapes = {
        "heart": '<path id="heart" d="M0,44 C-12,26 -49,6 -49,-19 '
                 'A24.5,24.5 0 0 1 0,-19 A24.5,24.5 0 0 1 49,-19 '
                 'C49,6 12,26 0,44 Z"/>',
        "diamond": '<path id="diamond" d="M0,-50 Q16,-24 39,0 Q16,24 0,50 '
                   'Q-16,24 -39,0 Q-16,-24 0,-50 Z"/>',
        "club": '<g id="club"><circle cx="0" cy="-25" r="23"/>'
                '<circle cx="-25" cy="9" r="23"/><circle cx="25" cy="9" r="23"/>'
                '<circle cx="0" cy="4" r="12"/>'
                '<path d="M-5,8 C-5,30 -9,41 -19,50 H19 C9,41 5,30 5,8 Z"/></g>',
        "spade": '<g id="spade"><path d="M0,-50 C10,-33 48,-17 48,10 '
                 'A24,24 0 0 1 0,10 A24,24 0 0 1 -48,10 '
                 'C-48,-17 -10,-33 0,-50 Z"/>'
                 '<path d="M-4,8 C-4,32 -9,42 -19,50 H19 C9,42 4,32 4,8 Z"/></g>',
    }
    return shapes[suit]


def loop(cx, cy, rx, ry):
    """A closed elliptical stroke centre-line (for the bowls of 6 and 8)."""
    return ("M%g,%g A%g,%g 0 1 0 %g,%g A%g,%g 0 1 0 %g,%g Z"
            % (cx - rx, cy, rx, ry, cx + rx, cy, rx, ry, cx - rx, cy))


def digit(rank, colour):
    """Rank numeral as a 2.6 px stroked path in an 11 x 17 box (no fonts)."""
    bowl = loop(5.5, 11.9, 4.2, 3.8)
    d = {
        6: "M9.7,2.8 C9.1,1.8 8.2,1.3 6.8,1.3 C3.5,1.3 1.3,4.6 1.3,11.9 " + bowl,
        7: "M0.8,1.3 H10.2 C7.5,5 5.6,10 5,15.7",
        8: loop(5.5, 4.7, 3.6, 3.4) + " " + bowl,
    }[rank]
    return ('<path d="%s" fill="none" stroke="%s" stroke-width="2.6" '
            'stroke-linecap="round" stroke-linejoin="round"/>' % (d, colour))


def pip(suit, x, y, size, flip=False):
    """A <use> of the suit sign, `size` px across, centred at (x, y)."""
    turn = " rotate(180)" if flip else ""
    return ('<use xlink:href="#%s" transform="translate(%g,%g)%s scale(%g)"/>'
            % (suit, x, y, turn, size / 100))


def pip_layout(rank):
    """Pip centres for 6, 7, 8: two columns of three, plus middle pips."""
    cols, rows = (36, 84), (31, CY, H - 31)
    spots = [(x, y) for y in rows for x in cols]
    mid_up, mid_down = (rows[0] + rows[1]) / 2, (rows[1] + rows[2]) / 2
    if rank >= 7:
        spots.append((CX, mid_up))
    if rank >= 8:
        spots.append((CX, mid_down))
    return spots


def corner_index(rank, suit, colour):
    """Rank above a small suit sign, top-left; reused turned at bottom-right."""
    return ('<g id="index"><g transform="translate(5,6)">%s</g>%s</g>'
            % (digit(rank, colour), pip(suit, 10.5, 30, 10)))


def face(rank, suit):
    """White card with a grey border, two corner indices and the pips."""
    colour = RED if suit in ("heart", "diamond") else BLACK
    parts = ['<defs>', suit_shape(suit), corner_index(rank, suit, colour),
             '</defs>', '<rect x="0.5" y="0.5" width="119" height="166" rx="7.5" '
             'fill="#FFFFFF" stroke="#666666"/>',
             '<g fill="%s">' % colour, '<use xlink:href="#index"/>',
             '<use xlink:href="#index" transform="rotate(180,%g,%g)"/>' % (CX, CY)]
    parts += [pip(suit, x, y, 24, flip=y > CY) for x, y in pip_layout(rank)]
    parts.append('</g>')
    return parts


def back():
    """Blue panel with a diamond lattice, a small diamond in every cell and an
    inner frame line. The card centre is a cell centre, so the back looks the
    same turned round; the odd step puts the 1 px diagonals on pixel centres."""
    step, x0, y0, x1, y1 = 11, 6, 6, 114, 161
    lines, gems = [], []
    for k in range(-20, 20):
        c = CX - CY + step * (k + 0.5)                  # x - y = c
        lines.append("M%g,0 L%g,%d" % (c, c + H, H))
        c = CX + CY + step * (k + 0.5)                  # x + y = c
        lines.append("M%g,0 L%g,%d" % (c, c - H, H))
        for j in range(-20, 20):
            x, y = CX + step * (k + j) / 2, CY + step * (j - k) / 2
            if x0 < x < x1 and y0 < y < y1:
                gems.append("M%g,%g l2,2 -2,2 -2,-2 Z" % (x, y - 2))
    return ['<defs><clipPath id="panel"><rect x="%g" y="%g" width="%g" '
            'height="%g" rx="4"/></clipPath></defs>' % (x0, y0, x1 - x0, y1 - y0),
            '<rect x="0.5" y="0.5" width="119" height="166" rx="7.5" '
            'fill="#FFFFFF" stroke="#666666"/>',
            '<g clip-path="url(#panel)">',
            '<rect width="%d" height="%d" fill="#003399"/>' % (W, H),
            '<path d="%s" stroke="#6699CC" fill="none"/>' % " ".join(lines),
            '<path d="%s" fill="#6699CC"/>' % " ".join(gems), '</g>',
            '<rect x="%g" y="%g" width="%g" height="%g" rx="2" fill="none" '
            'stroke="#FFFFFF"/>' % (x0 + 4.5, y0 + 4.5, x1 - x0 - 9, y1 - y0 - 9)]


def svg(name, parts):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" '
            'xmlns:xlink="http://www.w3.org/1999/xlink" '
            'width="%d" height="%d" viewBox="0 0 %d %d">\n<title>%s</title>\n%s\n</svg>\n'
            % (W, H, W, H, name, "\n".join(parts)))


def main():
    for i, card in enumerate(cards()):
        parts = back() if card is None else face(*card)
        with open(os.path.join(ROOT, "art", "cards", "%02d.svg" % i), "w") as f:
            f.write(svg(title(card), parts))


if __name__ == "__main__":
    main()
