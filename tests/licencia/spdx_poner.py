#!/usr/bin/env python3
# SPDX-License-Identifier: EUPL-1.2
"""tools/spdx sobre un árbol de prueba: --comprobar nombra justo los archivos fuente que no
llevan la línea de licencia, --poner se la pone con el comentario de su lenguaje y en su
sitio (detrás de #! y de <!DOCTYPE>, con el final de línea del archivo, sin tocar el modo
ni los datos), y una segunda pasada no cambia nada.
Uso: spdx_poner.py TOOLS_SPDX"""
import os
import stat
import subprocess
import sys
import tempfile

L = "SPDX-License-Identifier: EUPL-1.2"

# (archivo, contenido, contenido esperado tras --poner; None si no se toca)
CASOS = [
    ("tablas/tabla.h", "// Tabla dBase.\n#pragma once\n", f"// {L}\n// Tabla dBase.\n#pragma once\n"),
    ("comun/version.h.in", "#define V \"@V@\"\n", f"// {L}\n#define V \"@V@\"\n"),
    ("tools/guion", "#!/usr/bin/env bash\nset -e\n", f"#!/usr/bin/env bash\n# {L}\nset -e\n"),
    ("tools/solo-shebang", "#!/bin/sh", f"#!/bin/sh\n# {L}\n"),
    ("tools/medir.py", "#!/usr/bin/env python3\nimport os\n", f"#!/usr/bin/env python3\n# {L}\nimport os\n"),
    ("CMakeLists.txt", "project(x)\n", f"# {L}\nproject(x)\n"),
    ("cmake/x.cmake", "set(A 1)\n", f"# {L}\nset(A 1)\n"),
    ("docs/ayuda.html.in", "<!DOCTYPE html>\n<html>\n", f"<!DOCTYPE html>\n<!-- {L} -->\n<html>\n"),
    ("paquetes/instalador.nsi", "; Instalador\nName x\n", f"; {L}\n; Instalador\nName x\n"),
    ("app/recursos.rc.in", "1 ICON \"a.ico\"\r\n", f"// {L}\r\n1 ICON \"a.ico\"\r\n"),
    ("paquetes/x.desktop", "[Desktop Entry]\n", f"# {L}\n[Desktop Entry]\n"),
    ("paquetes/x.1.in", ".TH X 1\n", f'.\\" {L}\n.TH X 1\n'),
    ("ya/lleva.cpp", f"// {L}\n// Algo.\nint x;\n", None),
    ("ya/guion", f"#!/bin/bash\n# {L}\necho\n", None),
    # Datos y textos para el usuario: sin comentario posible, no se tocan.
    ("paquetes/LEEME.txt.in", "Léame\n", None),
    ("examples/centro.xml", "<?xml version=\"1.0\"?>\n<a/>\n", None),
    ("CMakePresets.json", "{}\n", None),
    ("docs/notas.txt", "texto\n", None),
    ("tools/datos-sin-shebang", "a b c\n", None),
]


def main():
    spdx = sys.argv[1]
    fallos = []
    with tempfile.TemporaryDirectory() as raiz:
        for nombre, contenido, _ in CASOS:
            ruta = os.path.join(raiz, nombre)
            os.makedirs(os.path.dirname(ruta), exist_ok=True)
            with open(ruta, "wb") as f:
                f.write(contenido.encode())
            if nombre.startswith("tools/"):
                os.chmod(ruta, 0o755)

        comprobar = subprocess.run([spdx, "--comprobar", raiz], capture_output=True, text=True)
        nombrados = {l.strip() for l in comprobar.stdout.splitlines()[1:]}
        esperados = {n for n, _, e in CASOS if e is not None}
        if comprobar.returncode != 1 or nombrados != esperados:
            fallos.append(f"--comprobar antes: código {comprobar.returncode}, de más "
                          f"{sorted(nombrados - esperados)}, de menos {sorted(esperados - nombrados)}")

        for pasada in (1, 2):
            subprocess.run([spdx, "--poner", raiz], check=True, capture_output=True)
            for nombre, contenido, esperado in CASOS:
                ruta = os.path.join(raiz, nombre)
                with open(ruta, "rb") as f:
                    hay = f.read().decode()
                if hay != (contenido if esperado is None else esperado):
                    fallos.append(f"pasada {pasada}, {nombre}: {hay!r}")
                if nombre.startswith("tools/") and not os.stat(ruta).st_mode & stat.S_IXUSR:
                    fallos.append(f"pasada {pasada}, {nombre}: ha perdido el permiso de ejecución")

        comprobar = subprocess.run([spdx, "--comprobar", raiz], capture_output=True, text=True)
        if comprobar.returncode != 0:
            fallos.append(f"--comprobar después: código {comprobar.returncode}\n{comprobar.stdout}")

    for f in fallos:
        print("FALLO:", f)
    if fallos:
        return 1
    print(f"bien: {len(CASOS)} casos")
    return 0


if __name__ == "__main__":
    sys.exit(main())
