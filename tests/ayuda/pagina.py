# SPDX-License-Identifier: EUPL-1.2
"""La página de ayuda generada: XML bien formado, en castellano, con la versión de la
construcción, un título por cada enlace del índice y ningún marcador sin sustituir.

    python3 pagina.py PAGINA VERSION
"""
import re
import sys
import xml.etree.ElementTree as ET

pagina, version = sys.argv[1], sys.argv[2]
texto = open(pagina, encoding="utf-8").read()
assert not re.search(r"@[A-Z_]+@", texto), "queda un marcador @...@ sin sustituir"
h = "{http://www.w3.org/1999/xhtml}"
raiz = ET.fromstring(texto)
assert raiz.get("lang") == "es", "la página no dice que está en castellano"
ids = {e.get("id") for e in raiz.iter() if e.get("id")}
version_en_pagina = [e.text for e in raiz.iter(h + "span") if e.get("id") == "version"]
assert version_en_pagina == [version], f"versión {version_en_pagina}, se esperaba {version}"
enlaces = [a.get("href") for a in raiz.iter(h + "a")]
assert enlaces, "la página no tiene índice"
for destino in enlaces:
    assert destino.startswith("#") and destino[1:] in ids, f"el enlace {destino} no lleva a ningún apartado"
for mensaje in ("No existe archivo", "Proceso finalizado", "Tamsel.ini", "C:\\QTEMP", "BRELOVA.HLP"):
    assert mensaje in texto, f"la página no explica «{mensaje}»"
print("bien")
