#!/usr/bin/env python3
# SPDX-License-Identifier: EUPL-1.2
"""El icono del programa como PNG, para el menú del escritorio en Linux: el mismo dibujo que
el .ico de la ventana de Windows (app/win32/icono.py), hecho al tamaño pedido.

Uso: icono_png.py LADO SALIDA.png
"""
import os
import struct
import sys
import zlib

sys.dont_write_bytecode = True  # nada de __pycache__ en las fuentes
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "app", "win32"))
import icono  # noqa: E402


def png(filas):
    def trozo(tipo, datos):
        return struct.pack(">I", len(datos)) + tipo + datos + struct.pack(">I", zlib.crc32(tipo + datos))

    alto, ancho = len(filas), len(filas[0])
    crudo = b"".join(b"\0" + bytes(c for p in fila for c in p) for fila in filas)
    return (b"\x89PNG\r\n\x1a\n" + trozo(b"IHDR", struct.pack(">IIBBBBB", ancho, alto, 8, 6, 0, 0, 0))
            + trozo(b"IDAT", zlib.compress(crudo, 9)) + trozo(b"IEND", b""))


def main():
    lado = int(sys.argv[1])
    with open(sys.argv[2], "wb") as archivo:
        archivo.write(png(icono.imagen(lado)))


if __name__ == "__main__":
    main()
