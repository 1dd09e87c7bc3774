#!/usr/bin/env python3
"""Writes names/name_letter_pairs.inc: for each language of the legacy code pages, the letters
its words use every day (the Unicode CLDR's exemplar letters, through ICU) and how often its
words put two letters side by side, counted in the words of Debian's hunspell dictionaries:
their stems and, through hunspell's unmunch, the forms their affixes make (a sample of at
most a million of them). scripts/make_name_letter_pairs.sh installs the dictionaries
and runs this with ICU's letters.

Only pairs with a letter beyond ASCII are kept: the pages agree on ASCII, so only those tell
one reading from another. Each pair gets one of three levels, by how often the pair follows from
one of its letters (the share of that letter's places that the pair takes, the larger of the
two); a pair left out is one the language writes seldom or never. Run from the repository's
root."""
import collections
import multiprocessing
import operator
import os
import re
import subprocess
import sys
import tempfile
import unicodedata

DICTIONARIES = "/usr/share/hunspell"
# The dictionary of each language that the code-page table names; languages without one in
# Debian (fi, mk) are judged by their page's letters alone.
LANGUAGES = {
    "en": "en_US", "de": "de_DE", "fr": "fr_FR", "es": "es_ES", "pt": "pt_PT", "it": "it_IT",
    "nl": "nl_NL", "sv": "sv_SE", "da": "da_DK", "nb": "nb_NO", "is": "is_IS", "ca": "ca",
    "pl": "pl_PL", "cs": "cs_CZ", "sk": "sk_SK", "hu": "hu_HU", "ro": "ro_RO", "hr": "hr_HR",
    "sl": "sl_SI", "lt": "lt_LT", "lv": "lv_LV", "et": "et_EE", "tr": "tr_TR", "el": "el_GR",
    "ru": "ru_RU", "uk": "uk_UA", "be": "be_BY", "bg": "bg_BG", "sr": "sr_RS", "he": "he_IL",
    "ar": "ar", "fa": "fa_IR", "th": "th_TH", "vi": "vi_VN",
}
MOST_FORMS = 1_000_000
# A pair's level by its share of one of its letters' places.
LEVELS = [(3, 0.05), (2, 0.01), (1, 0.001)]


def encoding_of(aff_path):
    with open(aff_path, "rb") as aff:
        for line in aff:
            match = re.match(rb"\s*SET\s+(\S+)", line)
            if match:
                name = match.group(1).decode("ascii").lower()
                return {"microsoft-cp1251": "cp1251", "tis620-2533": "tis-620"}.get(name, name)
    return "iso-8859-1"


def in_1258(word):
    """A Vietnamese word as code page 1258 writes it, and as names in it are read: a letter of
    the page with a combining tone mark where the page has no letter for the two."""
    out = ""
    for c in word:
        try:
            c.encode("cp1258")
            out += c
            continue
        except UnicodeEncodeError:
            pass
        parts = unicodedata.normalize("NFD", c)
        for i in range(1, len(parts)):
            base = unicodedata.normalize("NFC", parts[:i] + parts[i + 1:])
            try:
                (base + parts[i]).encode("cp1258")
                out += base + parts[i]
                break
            except UnicodeEncodeError:
                continue
        else:
            out += c
    return out


def forms_of(base, encoding):
    """The words the affixes make, every n-th so that at most MOST_FORMS are counted."""
    with tempfile.TemporaryFile() as forms:
        subprocess.run(["unmunch", base + ".dic", base + ".aff"], stdout=forms,
                       stderr=subprocess.DEVNULL, check=False)
        forms.seek(0)
        lines = forms.read().decode(encoding, "replace").splitlines()
    step = max(1, len(lines) // MOST_FORMS)
    return lines[::step]


def words_of(language):
    base = os.path.join(DICTIONARIES, LANGUAGES[language])
    encoding = encoding_of(base + ".aff")
    with open(base + ".dic", "rb") as dic:
        lines = dic.read().decode(encoding, "replace").splitlines()[1:]
    lines += forms_of(base, encoding)
    for line in lines:
        stem = re.split(r"[/\t ]", line, maxsplit=1)[0]
        stem = unicodedata.normalize("NFC", stem)
        yield in_1258(stem) if language == "vi" else stem


def counted(language):
    text = "\n".join(words_of(language))
    if language == "tr":
        text = text.replace("I", "ı").replace("İ", "i")
    if language == "ro":
        # Code pages 852 and 1250 write s and t with a cedilla for the comma below.
        text = text.replace("ș", "ş").replace("ț", "ţ").replace("Ș", "Ş").replace("Ț", "Ţ")
    # A letter with its combining marks (Thai vowels and tones, Vietnamese tones in 1258) is
    # one run.
    runs = "\n".join(re.findall(r"(?:[^\W\d_]|[\u0300-\u036f\u0e31\u0e34-\u0e3a\u0e47-\u0e4e])+",
                                text.lower()))
    letters = collections.Counter(runs)
    del letters["\n"]
    pairs = collections.Counter(map(operator.add, runs, runs[1:]))
    for pair in [p for p in pairs if "\n" in p]:
        del pairs[pair]
    return letters, pairs


def c_text(text):
    return 'u"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def chunks(text, size):
    return [text[i:i + size] for i in range(0, len(text), size)] or [""]


def everyday_letters(icu_tool, language):
    letters = subprocess.run([icu_tool, "--letters", language], capture_output=True, text=True,
                             check=True).stdout.strip()
    if language == "vi":
        letters = "".join(in_1258(c) for c in letters)
    if language == "ro":
        letters = letters.replace("ș", "ş").replace("ț", "ţ")
    return set(letters) | set("abcdefghijklmnopqrstuvwxyz")


def language_entry(job):
    """The table's entry for one language, as lines of C++."""
    icu_tool, language = job
    letters, pairs = counted(language)
    everyday_set = everyday_letters(icu_tool, language)
    everyday = sorted(everyday_set)
    by_level = {level: [] for level, _ in LEVELS}
    for pair, n in sorted(pairs.items()):
        if all(ord(c) < 0x80 for c in pair) or not set(pair) <= everyday_set:
            continue
        share_of_letter = max(n / letters[pair[0]], n / letters[pair[1]])
        for level, share in LEVELS:
            if share_of_letter >= share:
                by_level[level].append(pair)
                break
    lines = ['{"%s",' % language,
             " " + "\n ".join(c_text(part) for part in chunks("".join(everyday), 60)) + ","]
    for level, _ in LEVELS:
        text = "".join(by_level[level])
        lines.append(" " + "\n ".join(c_text(part) for part in chunks(text, 60)) + ",")
    lines[-1] = lines[-1][:-1] + "},"
    print("counted", language, file=sys.stderr)
    return lines


def main():
    icu_tool = sys.argv[1]
    out = ["// Made by scripts/make_name_letter_pairs.sh from Debian's hunspell dictionaries and",
           "// ICU's exemplar letters. Do not edit."]
    with multiprocessing.Pool() as pool:
        for lines in pool.map(language_entry, [(icu_tool, language) for language in LANGUAGES]):
            out += lines
    with open("names/name_letter_pairs.inc", "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
