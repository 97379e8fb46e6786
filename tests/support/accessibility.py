# SPDX-License-Identifier: GPL-3.0-or-later
"""What assistive technology finds in a program, read through the real
AT-SPI stack with python3-pyatspi: the objects of its window and the events
it raises. Needs an XSession started with accessibility=True; one such
session per process, since libatspi connects to the accessibility bus once.

Runs with Debian's /usr/bin/python3, which has python3-pyatspi."""

import os

from xsession import poll_until

# The events a screen reader listens to for a page that changes; a toolkit
# tells a notice as an object shown or, where it has them, as an
# announcement.
LISTENED = ('object:children-changed', 'object:state-changed:showing', 'object:announcement')
ANNOUNCEMENT = 'object:announcement'


class Heard:
    """One event, read as it came: its type, and the role and name of the
    object it is about (for a child added or removed, of the child); for an
    announcement, its words as the name."""

    def __init__(self, event):
        self.type = event.type
        if self.type.startswith(ANNOUNCEMENT):
            # The words come with the event.
            self.role, self.name = None, event.any_data
            return
        about = event.any_data if self.type.startswith('object:children-changed') else event.source
        try:
            self.role = about.getRoleName()
            self.name = about.name
        except Exception:  # gone already
            self.role = self.name = None

    def __repr__(self):
        return f'{self.type} {self.role} {self.name!r}'


class Reader:
    """The session's accessibility, as a screen reader reads it."""

    def __init__(self, session):
        env = session.environment()
        # libatspi finds the session's accessibility bus through these.
        for name in ('DISPLAY', 'DBUS_SESSION_BUS_ADDRESS', 'XDG_RUNTIME_DIR'):
            os.environ[name] = env[name]
        import pyatspi
        from gi.repository import GLib
        self.atspi = pyatspi
        self.context = GLib.MainContext.default()
        self.heard = []
        # Programs send only the events someone listens to: listen before
        # the program starts.
        pyatspi.Registry.registerEventListener(self._hear, *LISTENED)

    def _hear(self, event):
        self.heard.append(Heard(event))

    def pump(self):
        """Takes in the events that have arrived."""
        while self.context.iteration(False):
            pass

    def wait(self, predicate, timeout):
        """Takes in events until predicate() holds; returns its value or None."""
        def check():
            self.pump()
            return predicate()
        return poll_until(check, timeout)

    def application(self, name, timeout=20):
        """The accessible application named name, once it has registered."""
        def find():
            for app in self.atspi.Registry.getDesktop(0):
                if app is not None and app.name == name:
                    return app
            return None
        return self.wait(find, timeout)

    def children(self, accessible):
        return [accessible.getChildAtIndex(i) for i in range(accessible.childCount)]

    def extents(self, accessible):
        """(x, y, width, height) on the screen."""
        return tuple(accessible.queryComponent().getExtents(self.atspi.DESKTOP_COORDS))

    def states(self, accessible):
        return set(accessible.getState().getStates())

    def do_action(self, accessible, name):
        """Runs the accessible's action called name; False when it has none."""
        action = accessible.queryAction()
        for i in range(action.nActions):
            if action.getName(i) == name:
                return action.doAction(i)
        return False



def is_notice(heard, notice_role):
    """Whether heard tells a notice: an object of notice_role shown, or an
    announcement."""
    return heard.type.startswith(ANNOUNCEMENT) or (
        heard.type.startswith('object:state-changed:showing') and heard.role == notice_role)


def notice_words(page, image, art):
    """The words a notice must say on entering page (a name in the
    requirements' accessibility.pages), in order, with image the screen."""
    from requirements import ACCESSIBILITY, CARD_NAMES, LINES
    words = []
    for part in ACCESSIBILITY['notices'][page]:
        if part == 'cards':
            words += [CARD_NAMES[card] for card in art.deal(image)]
        else:
            words.append(LINES[part].text)
    return words


def says_in_order(said, words):
    """'' when said holds words in order with nothing but separators between
    and around them, else what is wrong."""
    rest, at = said, 0
    for word in words:
        found = rest.find(word, at)
        if found < 0:
            return f'{said!r} lacks {word!r} in its place'
        rest = rest[:found] + ' ' * len(word) + rest[found + len(word):]
        at = found + len(word)
    if any(c not in ' ,.;\n' for c in rest):
        return f'{said!r} says more than {words!r}'
    return ''
