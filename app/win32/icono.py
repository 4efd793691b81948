#!/usr/bin/env python3
# SPDX-License-Identifier: EUPL-1.2
"""Dibuja el icono del programa y lo escribe como archivo .ico (16, 32 y 48 píxeles).

Un cuadro con el degradado de los paneles de la ventana y dos flechas: la de arriba va de
izquierda a derecha (exportar) y la de abajo vuelve (importar).
Uso: icono.py SALIDA.ico
"""
import struct
import sys

ARENA = (249, 211, 125)
CREMA = (255, 238, 221)
BLANCO = (255, 255, 255)
VERDE = (0, 128, 0)
AZUL = (40, 70, 160)
BORDE = (96, 96, 96)


def mezcla(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def flecha(u, v, y0, derecha):
    """Si el punto (u, v) del cuadro unidad cae en una flecha horizontal centrada en y0."""
    if not derecha:
        u = 1 - u
    cuerpo = 0.18 <= u <= 0.62 and abs(v - y0) <= 0.055
    punta = 0.58 <= u <= 0.84 and abs(v - y0) <= 0.16 * (0.84 - u) / 0.26
    return cuerpo or punta


def pixel(u, v):
    """Color y opacidad del punto (u, v) del cuadro unidad."""
    margen = 0.04
    if not (margen <= u <= 1 - margen and margen <= v <= 1 - margen):
        return (0, 0, 0, 0)
    if u < margen + 0.04 or u > 1 - margen - 0.04 or v < margen + 0.04 or v > 1 - margen - 0.04:
        return BORDE + (255,)
    if flecha(u, v, 0.33, True):
        return VERDE + (255,)
    if flecha(u, v, 0.67, False):
        return AZUL + (255,)
    t = (v - margen) / (1 - 2 * margen)
    fondo = mezcla(ARENA, BLANCO, t * 2) if t < 0.5 else mezcla(BLANCO, CREMA, (t - 0.5) * 2)
    return fondo + (255,)


def imagen(lado):
    """Filas de arriba abajo de (r, g, b, a), con 4 × 4 muestras por píxel."""
    filas = []
    for y in range(lado):
        fila = []
        for x in range(lado):
            suma = [0, 0, 0, 0]
            for sy in range(4):
                for sx in range(4):
                    r, g, b, a = pixel((x + (sx + 0.5) / 4) / lado, (y + (sy + 0.5) / 4) / lado)
                    suma[0] += r * a
                    suma[1] += g * a
                    suma[2] += b * a
                    suma[3] += a
            a = suma[3] / 16
            fila.append(tuple(round(c / suma[3]) for c in suma[:3]) + (round(a),) if suma[3] else (0, 0, 0, 0))
        filas.append(fila)
    return filas


def dib(lado):
    """Una imagen del icono: cabecera BITMAPINFOHEADER, píxeles BGRA de abajo arriba y la
    máscara AND (toda a cero: manda la opacidad)."""
    cabecera = struct.pack("<IiiHHIIiiII", 40, lado, lado * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixeles = b"".join(bytes((b, g, r, a)) for fila in reversed(imagen(lado)) for (r, g, b, a) in fila)
    fila_mascara = ((lado + 31) // 32) * 4
    return cabecera + pixeles + bytes(fila_mascara * lado)


def main():
    lados = (16, 32, 48)
    imagenes = [dib(lado) for lado in lados]
    salida = struct.pack("<HHH", 0, 1, len(lados))
    desplazamiento = 6 + 16 * len(lados)
    for lado, datos in zip(lados, imagenes):
        salida += struct.pack("<BBBBHHII", lado, lado, 0, 0, 1, 32, len(datos), desplazamiento)
        desplazamiento += len(datos)
    salida += b"".join(imagenes)
    with open(sys.argv[1], "wb") as archivo:
        archivo.write(salida)


if __name__ == "__main__":
    main()
