# SPDX-License-Identifier: GPL-3.0-or-later
"""Orca, Debian's screen reader, on a private X session, speaking into a
file: everything it would say, one utterance after another, with no sound
card and no voice. Its speech goes to a speech-dispatcher of its own whose
only output module appends each utterance to that file.

Needs an XSession started with accessibility=True. Orca is started from this
file (run as a script, see run_orca) rather than through /usr/bin/orca, which
will not start beside another Orca of the same user: a screen-reader user
running the tests has one."""

import os
import sys

from xsession import SessionError, poll_until

# Utterances may hold line breaks; each is the time it was said (seconds
# since the epoch, as time.time() counts), a tab, the words, and ASCII's
# record separator.
RECORD_END = '\x1e'

# speech-dispatcher's own settings. Its output module must open an audio
# device though it never plays one: ALSA's null device.
SPEECHD_CONF = '''\
LogLevel 2
LogDir "{logs}"
AddModule "file" "sd_generic" "file.conf"
DefaultModule file
DefaultLanguage "en"
AudioOutputMethod "alsa"
AudioALSADevice "null"
'''
# The generic module runs this for every utterance through the shell, which
# adds the time, with $DATA the text (its single quotes escaped). It would cut
# an utterance into chunks at its sentences; the only delimiter it is given
# never occurs in speech. It
# recodes the text to the charset of the language Orca names, Latin-1 for
# one it is not told of: Orca 43 names "en", Orca 48 the locale's
# language, "C" in the session's C.UTF-8.
FILE_CONF = '''\
GenericExecuteSynth "printf '%s\\\\t%s\\\\036' $(date +%s.%N) \\'$DATA\\' >> {spoken}"
GenericCmdDependency "printf"
GenericMaxChunkLength 100000
GenericDelimiters "{end}"
GenericLanguage "en" "en" "utf-8"
GenericLanguage "c" "en" "utf-8"
AddVoice "en" "MALE1" "en"
'''

START_TIME = 60  # Orca imports much of GTK before it first speaks


class ScreenReader:
    """Orca on session; what it has said is utterances()."""

    def __init__(self, session):
        self.session = session
        self.dir = os.path.join(session.tmp.name, 'screen-reader')
        os.makedirs(os.path.join(self.dir, 'speechd', 'modules'))
        self.spoken = os.path.join(self.dir, 'spoken')
        open(self.spoken, 'w').close()
        self.env = dict(session.environment(), GSETTINGS_BACKEND='memory')
        self._start_speech()
        self._start_orca()

    def _start_speech(self):
        conf = os.path.join(self.dir, 'speechd')
        with open(os.path.join(conf, 'speechd.conf'), 'w') as f:
            f.write(SPEECHD_CONF.format(logs=self.dir))
        with open(os.path.join(conf, 'modules', 'file.conf'), 'w') as f:
            f.write(FILE_CONF.format(spoken=self.spoken, end=RECORD_END))
        socket = os.path.join(self.dir, 'speechd.sock')
        self.session.spawn(['speech-dispatcher', '--run-single', '--timeout', '0', '--config-dir', conf,
                            '--communication-method', 'unix_socket', '--socket-path', socket,
                            '--pid-file', os.path.join(self.dir, 'speechd.pid'), '--log-dir', self.dir],
                           'speechd', env=self.env)
        if not poll_until(lambda: os.path.exists(socket), 20):
            raise SessionError('speech-dispatcher did not start: ' + self.session.log('speechd'))
        self.env['SPEECHD_ADDRESS'] = 'unix_socket:' + socket

    def _start_orca(self):
        self.session.spawn(['/usr/bin/python3', os.path.abspath(__file__), os.path.join(self.dir, 'orca')],
                           'orca', env=self.env)
        # Orca greets once it listens to the accessibility bus.
        if not self.wait(lambda spoken: spoken, START_TIME):
            raise SessionError('Orca said nothing: ' + self.session.log('orca'))

    def timed_utterances(self):
        """Everything said so far, in order, as (time said, words)."""
        with open(self.spoken, encoding='utf-8', errors='replace') as f:
            records = f.read().split(RECORD_END)[:-1]
        timed = []
        for record in records:
            said, _, words = record.partition('\t')
            timed.append((float(said), words))
        return timed

    def utterances(self):
        """Everything said so far, in order."""
        return [words for _, words in self.timed_utterances()]

    def wait(self, test, timeout):
        """Waits until test(utterances()) holds; returns its value or None."""
        return poll_until(lambda: test(self.utterances()), timeout)


def settings_manager():
    """Orca's settings manager and the function that names its folder, as
    the installed Orca offers them: a settings_manager module with
    get_manager() and get_prefs_dir() (Orca 48, Debian 13), or
    orca.getSettingsManager() with getPrefsDir() (Orca 43, Debian 12)."""
    from orca import orca, settings_manager as module

    if hasattr(module, 'get_manager'):
        manager = module.get_manager()
        return manager, manager.get_prefs_dir
    if hasattr(orca, 'getSettingsManager'):
        manager = orca.getSettingsManager()
        return manager, manager.getPrefsDir
    raise SystemExit('this Orca has neither settings_manager.get_manager() nor '
                     'orca.getSettingsManager(): the harness does not know it')


def run_orca(prefs):
    """Runs Orca as /usr/bin/orca would, with its settings in prefs, braille
    off (there is no display for it) and punctuation spoken as punctuation:
    the file then holds the words Orca chose, not "dot dot dot"."""
    from gi.repository import GLib
    from orca import orca, settings

    manager, prefs_dir = settings_manager()
    manager.activate(prefs, {'enableBraille': False,
                             'verbalizePunctuationStyle': settings.PUNCTUATION_STYLE_NONE})
    sys.path.insert(0, prefs_dir())
    # Orca ends on SIGTERM in a Python handler, which runs only when Python
    # gets a turn; an idle Orca waits in C. A timer gives Python its turns.
    GLib.timeout_add(200, lambda: True)
    return orca.main()


if __name__ == '__main__':
    # Nothing of this folder for Orca to import by mistake.
    del sys.path[0]
    sys.exit(run_orca(sys.argv[1]))
