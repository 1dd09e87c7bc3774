#!/usr/bin/env python3
"""Writes a sample of single short names for bench/name_words_bench.cpp: words of Debian's
hunspell dictionaries (the ones the letter pairs were counted in) with one to three letters
beyond ASCII, 4 to 9 letters long, each encoded in a Latin code page whose languages it is of,
kept only where a double-byte page also decodes its bytes into at least one ideograph or
syllable: the names a double-byte reading can take. One line per name: the page, the
language, the stored bytes in hex, the name as UTF-8.
Usage: make_name_words.py OUT [words per page and language]"""
import os
import random
import sys

PAGES = {437: "de fr es it sv da nb ca nl pt", 850: "de fr es pt it nl sv da nb is ca",
         1252: "de fr es pt it nl sv da nb is ca", 852: "pl cs sk hu ro hr sl",
         1250: "pl cs sk hu ro hr sl"}
DICTIONARIES = {"de": "de_DE", "fr": "fr_FR", "es": "es_ES", "pt": "pt_PT", "it": "it_IT",
                "nl": "nl_NL", "sv": "sv_SE", "da": "da_DK", "nb": "nb_NO", "is": "is_IS",
                "ca": "ca_ES", "pl": "pl_PL", "cs": "cs_CZ", "sk": "sk_SK", "hu": "hu_HU",
                "ro": "ro_RO", "hr": "hr_HR", "sl": "sl_SI"}
DOUBLE_BYTE = ("gbk", "big5", "cp949", "cp932")
EXTENSIONS = (".txt", ".doc", ".pdf", ".jpg")


def words(language):
    path = "/usr/share/hunspell/%s.dic" % DICTIONARIES[language]
    with open(path, encoding="utf-8", errors="ignore") as f:
        lines = f.read().splitlines()[1:]
    found = set()
    for line in lines:
        word = line.split("/")[0].strip()
        beyond = sum(1 for c in word if ord(c) >= 0x80)
        if word.isalpha() and 4 <= len(word) <= 9 and 1 <= beyond <= 3:
            found.add(word)
    return sorted(found)


def double_byte_reads(stored):
    for codec in DOUBLE_BYTE:
        try:
            if any(ord(c) >= 0x2E80 for c in stored.decode(codec)):
                return True
        except UnicodeDecodeError:
            pass
    return False


def main():
    out = sys.argv[1]
    per_language = int(sys.argv[2]) if len(sys.argv) > 2 else 500
    rng = random.Random(56)
    known = {}
    with open(out, "w", encoding="utf-8") as f:
        for page, languages in PAGES.items():
            for language in languages.split():
                if language not in known:
                    known[language] = words(language)
                pool = list(known[language])
                rng.shuffle(pool)
                taken = 0
                for word in pool:
                    try:
                        stem = word.encode("cp%d" % page)
                    except UnicodeEncodeError:
                        continue
                    extension = rng.choice(EXTENSIONS)
                    stored = stem + extension.encode()
                    if not double_byte_reads(stored):
                        continue
                    f.write("%d\t%s\t%s\t%s\n" % (page, language, stored.hex(), word + extension))
                    taken += 1
                    if taken == per_language:
                        break


if __name__ == "__main__":
    main()
