#!/usr/bin/env python3
"""A fat-jar-like archive for the tests of --nested, written to PATH: two stored inner jars with
8 MiB of stored payload each, a stored zip inside the first, a deflated jar and a broken stored
jar beside them. About 16 MiB, of which a nested listing needs under 1 MiB.

Usage: make_fat_jar.py PATH
"""
import io
import random
import sys
import zipfile


def archive(entries, method=zipfile.ZIP_DEFLATED):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", method) as z:
        for name, data, stored in entries:
            info = zipfile.ZipInfo(name, date_time=(2024, 1, 2, 3, 4, 6))
            info.compress_type = zipfile.ZIP_STORED if stored else method
            z.writestr(info, data)
    return buffer.getvalue()


def main():
    random.seed(11)
    payload = random.randbytes(8 << 20)
    inner_zip = archive([("deep/x.txt", b"x" * 10, False)])
    a_jar = archive([("META-INF/MANIFEST.MF", b"Manifest-Version: 1.0\n", False),
                     ("a/A.class", b"\xca\xfe\xba\xbe" * 8, False),
                     ("inner.zip", inner_zip, True),
                     ("payload.bin", payload, True)])
    b_jar = archive([("b/B.class", b"\xca\xfe\xba\xbe" * 8, False),
                     ("payload.bin", payload[::-1], True)])
    packed_jar = archive([("c/C.class", b"\xca\xfe\xba\xbe" * 8, False)])
    # A local header at the start and no end record: an archive that cannot be read.
    broken_jar = archive([("d/D.class", b"\xca\xfe\xba\xbe" * 8, False)])[:-10]
    with open(sys.argv[1], "wb") as out:
        out.write(archive([("META-INF/MANIFEST.MF", b"Main-Class: Main\n", False),
                           ("Main.class", b"\xca\xfe\xba\xbe" * 8, False),
                           ("lib/a.jar", a_jar, True),
                           ("lib/b.jar", b_jar, True),
                           ("lib/packed.jar", packed_jar, False),
                           ("lib/broken.jar", broken_jar, True),
                           ("readme.txt", b"fat\n", False)]))


if __name__ == "__main__":
    main()
