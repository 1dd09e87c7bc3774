#!/usr/bin/env python3
"""A misbehaving web server of our own on 127.0.0.1, for what no real server does on purpose:
answers that trickle, headers and trailers that never end, redirects to other schemes, files
swapped under weak or no validators, a kept-alive connection that goes silent, ranges sent as
one, interim answers. Every loop is bounded in count and time, and the server stops with its
command.

As a module: `with HostileServer() as hostile:` gives hostile.base ("http://127.0.0.1:PORT").
As a command: `hostile_server.py COMMAND...` runs COMMAND with that base in
FENDREL_TEST_HOSTILE; its exit status is the command's.

Paths (the archive's name last, always ending in .zip):
  /good/NAME             ranges as a careful server sends them, with a strong ETag
  /trickle/RATE/NAME     the body at RATE bytes a second
  /trickle-head/RATE/NAME  the status line and headers at RATE bytes a second
  /endless-head/NAME     header lines of 1 KB without end
  /trailers/NAME         a chunked answer whose trailers go on without end
  /chunk-ext/NAME        a chunked answer whose first chunk has an extension without end
  /no-last-chunk/NAME    a chunked answer that sends its one chunk of the parts asked for, and
                         then nothing: neither the last chunk nor the connection's end
  /later-silent/NAME     the first request answered, every later one on the connection never
  /weak-swap/NAME        a weak ETag only; every answer after the first to this path from
                         another archive (a run of its own takes a NAME of its own)
  /bare-swap/NAME        no validator at all; the same swap
  /lm-swap/NAME          a weak ETag and a Last-Modified that the swap changes; If-Range ignored
  /coalesce/NAME         several ranges answered as one part that spans them
  /interim/NAME          a 103 Early Hints and a 100 Continue before each answer
  /no-reason/NAME        status lines without a reason phrase
  /lying-size/NAME       the archive with its end record stating a 46-byte directory
  /redirect/TARGET/NAME  302 to TARGET, percent-decoded (another scheme, a raw space, "..")
  /two-lengths/NAME      the archive's parts with two Content-Length headers, the second one
                         more than the first
  /big-head/NAME         the archive's parts after 70 KiB of header lines
  /slow-answer/MS/NAME   SMALL (20 entries, listed from one request) as /good/ sends the
                         archive, each answer after MS milliseconds
  /never/NAME            a request read and never answered
  /huge/NAME             another archive: a directory of 64 MiB (FENDREL_HUGE_MIB) of valid
                         headers (the same block of them over and over), made as it is
                         sent; any range that
                         reaches past its size is counted in hostile.past_end
  /corrupt-silent/NAME   the same with a broken header 1 MB into its directory, and every
                         answer that would go past 2 MB stops there and sends nothing more
  anything else          the archive, as /good/ sends it: a made-up path that a client asks
                         for is answered, as a careless server would
hostile.most_open is the most connections that were open at once.
The archive: 3,000 empty entries whose directory (about 230 KB) is longer than the tail a
client asks for first, so that every listing makes more than one request; the swapped one has
the same size and other names.
"""
import io
import os
import socket
import struct
import subprocess
import sys
import threading
import time
import urllib.parse
import zipfile

# The bench of a directory of gigabytes raises the bounds and the size with these; the tests
# keep the defaults.
LIMIT_SECONDS = int(os.environ.get("FENDREL_HOSTILE_SECONDS", 90))  # no answer goes on longer
LIMIT_BYTES = int(os.environ.get("FENDREL_HOSTILE_MIB", 200)) << 20  # nor sends more
HUGE_MIB = int(os.environ.get("FENDREL_HUGE_MIB", 64))


def archive(prefix, entries=3000):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w") as z:
        for i in range(entries):
            info = zipfile.ZipInfo(f"{prefix}-{i:05}-entry-of-the-directory.txt",
                                   date_time=(2024, 1, 2, 3, 4, 6))
            z.writestr(info, b"")
    return buffer.getvalue()


ARCHIVE = archive("alpha")
SWAPPED = archive("bravo")
# An archive whose tail holds it whole: one request lists it.
SMALL = archive("small", 20)
assert len(ARCHIVE) == len(SWAPPED)
# The same archive whose end record states a directory of one header (46 bytes), as some
# writers get wrong: the reader walks on past it.
LYING = ARCHIVE[:-22 + 12] + (46).to_bytes(4, "little") + ARCHIVE[-22 + 16:]


def central_header(name):
    return struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 20, 20, 0, 0, 0x6000, 0x5821, 0, 0, 0,
                       len(name), 0, 0, 0, 0, 0, 0) + name


# The long archive: one local header (the one every entry names, which a listing does not
# read), then 1,024 central headers over and over, then the ZIP64 end records that count them.
HUGE_LOCAL = struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 0, 0, 0x6000, 0x5821, 0, 0, 0, 13, 0) \
    + b"huge-0000.txt"
HUGE_BLOCK = b"".join(central_header(b"huge-%04d.txt" % i) for i in range(1024))
HUGE_COPIES = (HUGE_MIB << 20) // len(HUGE_BLOCK)
HUGE_DIRECTORY = HUGE_COPIES * len(HUGE_BLOCK)
HUGE_ENTRIES = HUGE_COPIES * 1024
HUGE_START = len(HUGE_LOCAL)
HUGE_TAIL_START = HUGE_START + HUGE_DIRECTORY
HUGE_TAIL = (struct.pack("<IQHHIIQQQQ", 0x06064B50, 44, 45, 45, 0, 0, HUGE_ENTRIES, HUGE_ENTRIES,
                         HUGE_DIRECTORY, HUGE_START)
             + struct.pack("<IIQI", 0x07064B50, 0, HUGE_TAIL_START, 1)
             + struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, 0xFFFF, 0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
                           0))
HUGE_SIZE = HUGE_TAIL_START + len(HUGE_TAIL)


def huge_pieces(low, high):
    """The long archive's bytes from low to high, a block at a time."""
    at = low
    while at <= high:
        if at < HUGE_START:
            piece = HUGE_LOCAL[at:min(high + 1, HUGE_START)]
        elif at < HUGE_TAIL_START:
            offset = (at - HUGE_START) % len(HUGE_BLOCK)
            piece = HUGE_BLOCK[offset:offset + min(high + 1, HUGE_TAIL_START) - at]
        else:
            piece = HUGE_TAIL[at - HUGE_TAIL_START:high - HUGE_TAIL_START + 1]
        yield piece
        at += len(piece)


# The header that /corrupt-silent/ breaks, and where its answers go silent.
BROKEN_AT = HUGE_START + 20000 * len(central_header(b"huge-0000.txt"))
SILENT_AFTER = 2 << 20


def ranges_of(header, size):
    """[(first, last)] of a Range header, or None for none or one this server cannot serve."""
    if not header or not header.startswith("bytes="):
        return None
    out = []
    for part in header[6:].split(","):
        first, _, last = part.strip().partition("-")
        if first == "":
            n = int(last)
            out.append((max(0, size - n), size - 1))
        else:
            out.append((int(first), min(int(last), size - 1) if last else size - 1))
    return out


class Connection:
    def __init__(self, server, sock):
        self.server, self.sock, self.answered = server, sock, 0
        self.started = time.monotonic()
        self.sent = 0

    def alive(self):
        return time.monotonic() - self.started < LIMIT_SECONDS and self.sent < LIMIT_BYTES

    def send(self, data):
        self.sock.sendall(data)
        self.sent += len(data)

    def trickle(self, data, rate):
        step = max(1, rate // 4)
        for i in range(0, len(data), step):
            if not self.alive():
                return
            self.send(data[i:i + step])
            time.sleep(step / rate)

    def read_request(self):
        data = b""
        while b"\r\n\r\n" not in data:
            chunk = self.sock.recv(65536)
            if not chunk or len(data) > 65536:
                return None
            data += chunk
        head = data.split(b"\r\n\r\n", 1)[0].decode("latin-1")
        line, *fields = head.split("\r\n")
        method, target, _ = line.split(" ", 2)
        headers = {}
        for field in fields:
            name, _, value = field.partition(":")
            headers[name.strip().lower()] = value.strip()
        return method, target, headers

    def run(self):
        self.server.opened(+1)
        try:
            while self.alive():
                request = self.read_request()
                if request is None:
                    return
                self.server.log.append(request[1])
                if not self.answer(*request):
                    return
                self.answered += 1
        except OSError:
            pass
        finally:
            self.sock.close()
            self.server.opened(-1)

    def answer(self, method, target, headers):
        path = urllib.parse.unquote(target.split("?")[0])
        parts = target.split("/")
        kind = parts[1] if len(parts) > 2 else ""
        first = self.server.count(path) == 1
        body = ARCHIVE
        extra = [("ETag", '"a1"')]
        status_phrase = True
        if kind == "redirect":
            location = urllib.parse.unquote(parts[2])
            self.send(f"HTTP/1.1 302 Found\r\nLocation: {location}\r\nContent-Length: 0\r\n\r\n"
                      .encode("latin-1"))
            return True
        if kind in ("weak-swap", "bare-swap", "lm-swap"):
            body = ARCHIVE if first else SWAPPED
            extra = {"weak-swap": [("ETag", 'W/"same"')], "bare-swap": [],
                     "lm-swap": [("ETag", 'W/"same"'),
                                 ("Last-Modified", "Tue, 02 Jan 2024 03:04:06 GMT" if first
                                  else "Wed, 03 Jan 2024 03:04:06 GMT")]}[kind]
        if kind == "lying-size":
            body = LYING
        if kind == "slow-answer":
            time.sleep(int(parts[2]) / 1000)
            body = SMALL
        if kind == "never" or (kind == "later-silent" and self.answered > 0):
            while self.alive():
                time.sleep(0.5)
            return False
        if kind == "endless-head":
            self.send(b"HTTP/1.1 206 Partial Content\r\n")
            while self.alive():
                self.send(b"X-Padding: " + b"p" * 1000 + b"\r\n")
            return False
        if kind == "no-reason":
            status_phrase = False
        if kind in ("huge", "corrupt-silent"):
            wanted = ranges_of(headers.get("range"), HUGE_SIZE)
            if wanted is None or len(wanted) != 1:
                self.send(b"HTTP/1.1 416 Range Not Satisfiable\r\nContent-Length: 0\r\n\r\n")
                return True
            low, high = wanted[0]
            asked = headers["range"][len("bytes="):]
            if not asked.startswith("-") and int(asked.partition("-")[2] or 0) >= HUGE_SIZE:
                self.server.past_end += 1
            self.send(f"HTTP/1.1 206 Partial Content\r\nETag: \"h1\"\r\n"
                      f"Content-Range: bytes {low}-{high}/{HUGE_SIZE}\r\n"
                      f"Content-Length: {high - low + 1}\r\n\r\n".encode())
            at = low
            for piece in huge_pieces(low, high):
                if not self.alive():
                    return False
                if kind == "corrupt-silent":
                    if at - low >= SILENT_AFTER:
                        while self.alive():
                            time.sleep(0.5)
                        return False
                    if at <= BROKEN_AT < at + len(piece):
                        piece = piece[:BROKEN_AT - at] + b"XXXX" + piece[BROKEN_AT - at + 4:]
                self.send(piece)
                at += len(piece)
            return True
        wanted = ranges_of(headers.get("range"), len(body))
        if wanted is None:
            status, payload, fields = 200, body, [("Content-Type", "application/zip")]
        elif kind == "coalesce" or len(wanted) == 1:
            low, high = min(w[0] for w in wanted), max(w[1] for w in wanted)
            status, payload = 206, body[low:high + 1]
            fields = [("Content-Range", f"bytes {low}-{high}/{len(body)}")]
        else:
            boundary = "XBOUNDARYX"
            payload = b""
            for low, high in wanted:
                payload += (f"--{boundary}\r\nContent-Type: application/zip\r\n"
                            f"Content-Range: bytes {low}-{high}/{len(body)}\r\n\r\n").encode()
                payload += body[low:high + 1] + b"\r\n"
            payload += f"--{boundary}--\r\n".encode()
            status = 206
            fields = [("Content-Type", f"multipart/byteranges; boundary={boundary}")]
        fields += extra
        if kind == "trickle-head":
            fields.append(("X-Padding", "p" * 300))
        if kind == "big-head":
            fields += [("X-Padding", "p" * 1000)] * 70
        reason = {200: " OK", 206: " Partial Content"}[status] if status_phrase else ""
        interim = b""
        if kind == "interim":
            interim = (b"HTTP/1.1 103 Early Hints\r\nLink: </style.css>; rel=preload\r\n\r\n"
                       b"HTTP/1.1 100 Continue\r\n\r\n")
        chunked = kind in ("trailers", "chunk-ext", "no-last-chunk")
        head = f"HTTP/1.1 {status}{reason}\r\n" + "".join(f"{n}: {v}\r\n" for n, v in fields)
        head += "Transfer-Encoding: chunked\r\n" if chunked else f"Content-Length: {len(payload)}\r\n"
        if kind == "two-lengths":
            head += f"Content-Length: {len(payload) + 1}\r\n"
        head = interim + (head + "\r\n").encode("latin-1")
        if kind == "trickle-head":
            self.trickle(head, int(parts[2]))
        else:
            self.send(head)
        if kind == "trickle":
            self.trickle(payload, int(parts[2]))
            return self.alive()
        if kind == "chunk-ext":
            self.send(f"{len(payload):x};ext=".encode())
            while self.alive():
                self.send(b"e" * 65536)
            return False
        if kind == "no-last-chunk":
            self.send(f"{len(payload):x}\r\n".encode() + payload + b"\r\n")
            while self.alive():
                time.sleep(0.5)
            return False
        if chunked:
            self.send(f"{len(payload):x}\r\n".encode() + payload + b"\r\n0\r\n")
            while self.alive():
                self.send(b"X-Trailer: " + b"t" * 1000 + b"\r\n")
            return False
        self.send(payload)
        return True


class HostileServer:
    def __enter__(self):
        self.sock = socket.socket()
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(64)
        self.base = f"http://127.0.0.1:{self.sock.getsockname()[1]}"
        self.log = []
        self.counts = {}
        self.past_end = 0
        self.open = 0
        self.most_open = 0
        self.lock = threading.Lock()
        self.stopped = False
        threading.Thread(target=self.accept, daemon=True).start()
        return self

    def count(self, kind):
        with self.lock:
            self.counts[kind] = self.counts.get(kind, 0) + 1
            return self.counts[kind]

    def opened(self, change):
        with self.lock:
            self.open += change
            self.most_open = max(self.most_open, self.open)

    def reset(self):
        with self.lock:
            self.counts.clear()
            self.log.clear()

    def accept(self):
        while not self.stopped:
            try:
                client, _ = self.sock.accept()
            except OSError:
                return
            # Headers and body go out in two sends: without this, the second waits for the
            # client's delayed acknowledgement of the first, 40 ms an answer.
            client.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            threading.Thread(target=Connection(self, client).run, daemon=True).start()

    def __exit__(self, *exc):
        self.stopped = True
        self.sock.close()


def main():
    with HostileServer() as hostile:
        env = dict(os.environ, FENDREL_TEST_HOSTILE=hostile.base)
        return subprocess.run(sys.argv[1:], env=env).returncode


if __name__ == "__main__":
    sys.exit(main())
