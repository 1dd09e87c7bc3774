#!/usr/bin/env python3
"""Writes tests/zip/code_page_names.inc: real names in each legacy code page, as bytes (Python's
own codecs encode them) and as the UTF-8 they must be read as. Run from the repository's root."""

NAMES = {
    437: ["Résumé.doc", "café menu.txt", "Über uns.pdf", "niño.jpg", "façade.png",
          "Señor/Año nuevo.txt", "crème brûlée.doc"],
    850: ["Bücher/Übersicht.txt", "Größe.xls", "Ação de graças.doc", "Señorío.pdf", "Ørsted.txt",
          "ÉTÉ 2004.jpg", "Çà et là.txt"],
    858: ["Rechnung 20€.pdf", "Preisliste in €.xls", "Kosten/Über 100€.txt", "Coût 5€ café.doc"],
    852: ["Zażółć gęślą jaźń.txt", "Příliš žluťoučký kůň.doc", "Árvíztűrő tükörfúrógép.pdf",
          "Dokumentácia/Správa.doc", "Łódź.jpg", "Šibenik/Ćevapi.txt"],
    866: ["Документы/Отчёт.doc", "Фотографии.jpg", "Привет мир.txt", "Новая папка/Список.xls",
          "Україна.txt", "кириллица.html"],
    855: ["Документи/Извештај.doc", "Љубав.txt", "Њујорк.pdf", "Ђорђе.jpg", "Београд.txt"],
    737: ["Έγγραφα/Αναφορά.doc", "Φωτογραφίες.jpg", "Ελλάδα.txt", "σημειώσεις.txt",
          "Καλημέρα κόσμε.doc"],
    775: ["Ąžuolas.txt", "Rīga vēsture.doc", "Šiaulių gatvė.pdf", "Ülevaade.txt",
          "Lietuvių kalba.doc", "Dzīvē.txt"],
    857: ["Çalışma planı.doc", "İstanbul fotoğrafları.jpg", "Görüşme notları.txt", "Şirket.pdf",
          "Öğrenci listesi.xls"],
    862: ["מסמכים/דוח.doc", "תמונות.jpg", "שלום עולם.txt", "רשימה.xls", "חשבונית.pdf"],
    720: ["مستندات/تقرير.doc", "صور.jpg", "مرحبا.txt", "قائمة.xls", "فاتورة.pdf"],
    874: ["เอกสาร/รายงาน.doc", "รูปภาพ.jpg", "สวัสดี.txt", "รายชื่อ.xls", "ใบแจ้งหนี้.pdf"],
    932: ["表示.txt", "新しいフォルダ/資料.doc", "写真.jpg", "議事録_2004年.pdf", "ソフト.zip",
          "ダウンロード.txt", "t氏の話を信じるな.txt", "Windows版/第1回.doc", "敦.txt"],
    936: ["新建文件夹/报告.doc", "照片.jpg", "会议记录.txt", "数据表.xls", "说明书.pdf", "下载.txt",
          "胭脂.txt"],
    949: ["새 폴더/보고서.doc", "사진.jpg", "회의록.txt", "데이터.xls", "설명서.pdf", "다운로드.txt"],
    950: ["新資料夾/報告.doc", "照片.jpg", "會議記錄.txt", "資料表.xls", "說明書.pdf", "下載.txt"],
    # Windows' ANSI pages, as programs on Windows that pass their own strings store names.
    1250: ["Zażółć gęślą jaźń.txt", "Příliš žluťoučký kůň.doc", "Árvíztűrő tükörfúrógép.pdf",
           "Łódź.jpg", "Şcoală/Ţară.txt", "Dokumentácia/Správa.doc"],
    1251: ["Документы/Отчёт.doc", "Фотографии.jpg", "Привет мир.txt", "Україна.txt",
           "Београд.txt", "кириллица.html"],
    1252: ["Résumé.doc", "Größe.xls", "Ação de graças.doc", "Señorío.pdf", "Ørsted.txt",
           "Œuvres complètes.pdf", "Café crème.txt"],
    1253: ["Έγγραφα/Αναφορά.doc", "Φωτογραφίες.jpg", "Ελλάδα.txt", "σημειώσεις.txt",
           "Καλημέρα κόσμε.doc"],
    1254: ["Çalışma planı.doc", "İstanbul fotoğrafları.jpg", "Görüşme notları.txt", "Şirket.pdf",
           "Öğrenci listesi.xls"],
    1255: ["מסמכים/דוח.doc", "תמונות.jpg", "שלום עולם.txt", "רשימה.xls", "חשבונית.pdf"],
    1256: ["مستندات/تقرير.doc", "صور.jpg", "مرحبا.txt", "قائمة.xls", "فاتورة.pdf", "گزارش.doc"],
    1257: ["Ąžuolas.txt", "Rīga vēsture.doc", "Šiaulių gatvė.pdf", "Ēdienkarte.pdf",
           "Ātrā ziņa.doc", "Ülevaade.txt"],
    1258: ["Tiếng Việt.doc", "Hà Nội.jpg", "Đà Nẵng/Thư mục.txt", "Báo cáo.pdf"],
    # Unix locales' charsets, as Info-ZIP on Unix stores the names it finds on disk.
    20866: ["Документы/Отчёт.doc", "Фотографии.jpg", "Привет мир.txt", "кириллица.html",
            "Новая папка/Список.xls"],
    21866: ["Україна.txt", "Документи/Звіт.doc", "Фотографії.jpg", "Їжак і ґанок.txt"],
    # DOS's national pages.
    865: ["Bøker/Oversikt.txt", "Ærø kommune.pdf", "Søknad om støtte.doc", "Kjære Åse.txt",
          "Grøn og blå.jpg"],
    860: ["Ação de graças.doc", "Relatório anual.pdf", "Fotografias/Verão.jpg", "Índice.txt",
          "Orçamento 2004.xls"],
    863: ["Québec été.jpg", "Créé à Montréal.txt", "Leçons/Première.doc", "Fête.pdf",
          "Où êtes-vous.txt"],
    861: ["Þjóðhátíð.jpg", "Skýrsla/Fundargerð.doc", "Ísland.txt", "Reykjavík ferð.pdf",
          "Gögn.xls"],
    869: ["Έγγραφα/Αναφορά.doc", "Φωτογραφίες.jpg", "Ελλάδα.txt", "σημειώσεις.txt",
          "Καλημέρα κόσμε.doc"],
    20932: ["表示.txt", "新しいフォルダ/資料.doc", "写真.jpg", "議事録_2004年.pdf", "ダウンロード.txt"],
}
# More archives of several names, each read as one.
ARCHIVES = [
    (775, ["Ēdienkarte.pdf", "ežeras.txt", "Ātrā ziņa.doc"]),
    (936, ["你好世界.txt", "こんにちは世界.txt"]),
]
CODECS = {936: "gbk", 20866: "koi8_r", 21866: "koi8_u", 20932: "euc_jp"}


def encoded(name: str, code_page: int) -> bytes:
    """The name's bytes in the page. Code page 1258 holds Vietnamese letters with tone marks as
    a letter and a combining mark, as Windows writes them."""
    codec = CODECS.get(code_page, "cp%d" % code_page)
    out = b""
    for c in name:
        try:
            out += c.encode(codec)
        except UnicodeEncodeError:
            # A letter with a tone mark: the page's letter with the others, then the tone.
            parts = unicodedata.normalize("NFD", c)
            for i in range(1, len(parts)):
                try:
                    base = unicodedata.normalize("NFC", parts[:i] + parts[i + 1:])
                    out += base.encode(codec) + parts[i].encode(codec)
                    break
                except UnicodeEncodeError:
                    continue
            else:
                raise
    return out


import unicodedata


def c_string(data: bytes) -> str:
    out = '"'
    for byte in data:
        out += "\\x%02x" % byte
    return out + '"'


def main():
    lines = ["// Made by tests/zip/make_code_page_names.py. Do not edit."]
    for code_page, names in list(NAMES.items()) + ARCHIVES:
        codec = CODECS.get(code_page, "cp%d" % code_page)
        lines.append("{%d," % code_page)
        lines.append(" {")
        for name in names:
            stored = encoded(name, code_page)
            lines.append("  {%s," % c_string(stored))
            lines.append("   %s}," % c_string(stored.decode(codec).encode("utf-8")))
        lines.append(" }},")
    with open("tests/zip/code_page_names.inc", "w", encoding="ascii") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
