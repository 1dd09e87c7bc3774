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
          "Україна.txt"],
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
          "ダウンロード.txt"],
    936: ["新建文件夹/报告.doc", "照片.jpg", "会议记录.txt", "数据表.xls", "说明书.pdf", "下载.txt"],
    949: ["새 폴더/보고서.doc", "사진.jpg", "회의록.txt", "데이터.xls", "설명서.pdf", "다운로드.txt"],
    950: ["新資料夾/報告.doc", "照片.jpg", "會議記錄.txt", "資料表.xls", "說明書.pdf", "下載.txt"],
}
CODECS = {936: "gbk"}


def c_string(data: bytes) -> str:
    out = '"'
    for byte in data:
        out += "\\x%02x" % byte
    return out + '"'


def main():
    lines = ["// Made by tests/zip/make_code_page_names.py. Do not edit."]
    for code_page, names in NAMES.items():
        codec = CODECS.get(code_page, "cp%d" % code_page)
        lines.append("{%d," % code_page)
        lines.append(" {")
        for name in names:
            stored = name.encode(codec)
            lines.append("  {%s," % c_string(stored))
            lines.append("   %s}," % c_string(name.encode("utf-8")))
        lines.append(" }},")
    with open("tests/zip/code_page_names.inc", "w", encoding="ascii") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
