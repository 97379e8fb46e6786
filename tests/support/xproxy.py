# SPDX-License-Identifier: GPL-3.0-or-later
"""A display of its own in front of an XSession's server that hides some of
the server's extensions from the programs connected through it: everything
passes as it is, except that a QueryExtension for a hidden extension asks
for a name no server has, so the server itself answers "not present".

Xvfb cannot run without some extensions (XKEYBOARD among them); this is how
the tests show a program a server that lacks one. Descriptors passed along
the connection (shared memory, for one) go through with the bytes they came
with.
"""

import os
import socket
import struct
import threading
from collections import Counter

QUERY_EXTENSION = 98  # the core request's opcode
SETUP_HEADER = 12     # byte order, pad, version, name and data lengths, pad
MAX_FDS = 16          # descriptors read with one message


def _pad4(n):
    return (n + 3) & ~3


class _ClientStream:
    """The client's side of one connection, cut into the setup and then one
    request at a time, so that a request can be changed before it goes on."""

    def __init__(self, hidden, asked):
        self.hidden = hidden
        self.asked = asked
        self.buffer = bytearray()
        self.order = None  # '<' or '>' once the setup has come

    def _unit_length(self, at):
        """Bytes of the unit that starts at at in the buffer, or None while
        too little of it has come to tell."""
        b = self.buffer
        if self.order is None:
            if len(b) - at < SETUP_HEADER:
                return None
            order = '<' if b[at:at + 1] == b'l' else '>'
            name_len, data_len = struct.unpack_from(order + 'HH', b, at + 6)
            return SETUP_HEADER + _pad4(name_len) + _pad4(data_len)
        if len(b) - at < 4:
            return None
        length, = struct.unpack_from(self.order + 'H', b, at + 2)
        if length == 0:  # BIG-REQUESTS: the length follows in 32 bits
            if len(b) - at < 8:
                return None
            length, = struct.unpack_from(self.order + 'I', b, at + 4)
        return 4 * max(length, 1)  # a request is never shorter than its header

    def take(self, data):
        """Adds what came from the client; returns what may go on to the
        server: every whole unit, changed where it asks for a hidden
        extension."""
        b = self.buffer
        b += data
        at = 0
        while True:
            length = self._unit_length(at)
            if length is None or len(b) - at < length:
                break
            if self.order is None:
                self.order = '<' if b[at:at + 1] == b'l' else '>'
            elif b[at] == QUERY_EXTENSION:
                name_len, = struct.unpack_from(self.order + 'H', b, at + 4)
                name = bytes(b[at + 8:at + 8 + name_len]).decode('latin-1')
                if name in self.hidden:
                    self.asked[name] += 1
                    # A name of the same length: the request keeps its size.
                    b[at + 8:at + 8 + name_len] = b'-' * name_len
            at += length
        out = bytes(b[:at])
        del b[:at]
        return out


def _send(sock, data, fds):
    if not data:
        return
    sent = socket.send_fds(sock, [data], fds) if fds else sock.send(data)
    if sent < len(data):
        sock.sendall(data[sent:])


def _pump(source, sink, change=None):
    """Copies one direction of a connection until either side closes it."""
    fds = []
    try:
        while True:
            data, got, _, _ = socket.recv_fds(source, 65536, MAX_FDS)
            fds += got
            if not data:
                break
            out = change(data) if change else data
            if out:
                _send(sink, out, fds)
                for fd in fds:
                    os.close(fd)
                fds = []
    except OSError:
        pass
    finally:
        for fd in fds:
            os.close(fd)
        for s in (source, sink):
            try:
                s.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass


class HidingDisplay:
    """A display name (name) whose programs reach session's server without
    the extensions named in hidden. asked counts the queries for each that
    were turned away. Use as a context manager, or call close()."""

    FIRST_NUMBER = 600  # far above the numbers Xvfb picks for itself

    def __init__(self, session, hidden=('XKEYBOARD',)):
        self.server_path = '/tmp/.X11-unix/X' + session.name.lstrip(':')
        self.hidden = set(hidden)
        self.asked = Counter()
        self.lock_file = None
        self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        number = self._claim_number()
        self.name = f':{number}'
        self.listener.listen(8)
        self.connections = []
        self.thread = threading.Thread(target=self._serve, daemon=True)
        self.thread.start()

    def _claim_number(self):
        # As an X server claims a display: its lock file, then the socket
        # clients look for first on Linux, in the abstract namespace.
        for number in range(self.FIRST_NUMBER, self.FIRST_NUMBER + 400):
            lock = f'/tmp/.X{number}-lock'
            try:
                fd = os.open(lock, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o444)
            except FileExistsError:
                continue
            try:
                os.write(fd, f'{os.getpid():10d}\n'.encode())
            finally:
                os.close(fd)
            try:
                self.listener.bind(f'\0/tmp/.X11-unix/X{number}')
            except OSError:
                os.unlink(lock)
                continue
            self.lock_file = lock
            return number
        raise RuntimeError('no free display number for the proxy')

    def _serve(self):
        while True:
            try:
                client, _ = self.listener.accept()
            except OSError:
                return  # closed
            server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            try:
                server.connect(self.server_path)
            except OSError:
                client.close()
                server.close()
                continue
            stream = _ClientStream(self.hidden, self.asked)
            self.connections += [client, server]
            for source, sink, change in ((client, server, stream.take), (server, client, None)):
                threading.Thread(target=_pump, args=(source, sink, change), daemon=True).start()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        try:
            self.listener.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        self.listener.close()
        for s in self.connections:
            try:
                s.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
        self.thread.join(5)
        for s in self.connections:
            s.close()
        self.connections = []
        if self.lock_file:
            os.unlink(self.lock_file)
            self.lock_file = None
