#!/usr/bin/python3
# SPDX-License-Identifier: EUPL-1.2
# -*- coding: utf-8 -*-
"""Medida de las dos direcciones frente a su suelo, a la escala que se pida.

Para cada escala (veces el centro de ejemplo, unos 180 KB):
1. escribe un centro de esa escala con la disposición real: el generador del centro de
   ejemplo (examples/generar-centro.py, semilla fija) y sus registros repetidos tantas
   veces como diga la escala, con las claves desplazadas en cada copia para que sigan
   siendo únicas;
2. lo exporta con transtamso y mide tiempo y memoria máxima (/usr/bin/time -f %M);
3. escribe una SOLUC que casa con las tablas exportadas: cada fila de ASIGT con un
   profesor (por turno) y cuatro sesiones (--sesiones) en periodos de DIASHORAST, y a cada profesor
   una actividad; determinista;
4. importa y mide igual;
5. mide el suelo: `xmllint --stream --noout` sobre el origen y sobre el resultado;
6. escribe la página de horarios del resultado (transtamso horarios) y la mide frente a la
   importación (ver medir_pagina).

Imprime cada cifra, su suelo o su límite y la razón entre ambos, y al final cuánto crece
el tiempo de cada dirección entre la escala menor y la mayor frente a lo que crece su
entrada. Cada orden se ejecuta varias veces (--repeticiones) y vale la más rápida; la
memoria máxima es la que el sistema da para ese proceso (/usr/bin/time -f %M).

La memoria se compara con lo que la orden lee (origen y tablas) contando sólo lo que ocupa
por encima del programa sin hacer nada (transtamso --help: bibliotecas y arranque, unos
5 MB que no dependen de los archivos; también xmllint --version los ocupa). La cifra
entera se imprime al lado.

La SOLUC escrita tiene, por profesor, las entradas que le tocan de cuatro sesiones por
asignación de ASIGT (--sesiones), más una actividad: unas 1 760 entradas por vez el centro
de ejemplo, como el resultado real de un centro de ese tamaño (1 775 entradas). Con más
sesiones el resultado crece sin que crezcan el origen ni las tablas de la exportación: así
se ve que la memoria de la importación no sigue al resultado.

Se ejecuta aparte (no es una prueba), un proceso cada vez:

    bench/medir.py [--escalas 11.5,115] [--repeticiones 3] [--sesiones 4]
                   [--transtamso build/default/cli/transtamso] [--carpeta DIR] [--conservar]
"""

import argparse
import importlib.util
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time

RAIZ = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Los objetivos: cada dirección tarda como mucho el doble que xmllint --stream sobre lo que
# lee o escribe, ocupa como mucho el doble de lo que lee, y con diez veces más entrada tarda
# como mucho diez veces y media más.
OBJETIVO_TIEMPO = 2
OBJETIVO_MEMORIA = 2
OBJETIVO_CRECIMIENTO = 1.05


def cargar_modulo(nombre, ruta):
    descripcion = importlib.util.spec_from_file_location(nombre, ruta)
    modulo = importlib.util.module_from_spec(descripcion)
    descripcion.loader.exec_module(modulo)
    return modulo


# ---------------------------------------------------------------------------
# El centro a escala
# ---------------------------------------------------------------------------

# Grupos que se repiten en cada copia; ANNO_ACADEMICO, JORNADAS_ESCOLARES y
# TRAMOS_HORARIOS son del centro entero y van una vez.
REPETIDOS = {"CURSOS_DEL_CENTRO", "MATERIAS", "ACTIVIDADES", "DEPENDENCIAS", "UNIDADES", "EMPLEADOS"}
DESPLAZAMIENTO = 10000000
DATO = re.compile(r'<dato nombre_dato="([A-Z_0-9]+)">([^<]*)</dato>')


def copia_de_registro(cuerpo, copia):
    """Los datos de un registro en la copia n: claves X_ numéricas desplazadas, nombres
    (D_, T_NOMBRE) con el número de copia detrás."""
    if copia == 0:
        return cuerpo

    def dato(m):
        nombre, valor = m.group(1), m.group(2)
        if nombre.startswith("X_") and valor.isdigit() and nombre not in ("X_PLAJORESCCEN",):
            valor = "%d" % (int(valor) + copia * DESPLAZAMIENTO)
        elif nombre.startswith("D_") or nombre == "T_NOMBRE":
            valor = "%s %d" % (valor, copia)
        return '<dato nombre_dato="%s">%s</dato>' % (nombre, valor)

    return DATO.sub(dato, cuerpo)


def centro_a_escala(escala):
    """El texto del centro de ejemplo con los registros de los grupos repetidos escala
    veces (redondeado al registro)."""
    generador = cargar_modulo("generar_centro", os.path.join(RAIZ, "examples", "generar-centro.py"))
    return re.sub(r'    <grupo_datos seq="([A-Z_]+)" registros="(\d+)">\n.*?\n    </grupo_datos>\n',
                  lambda m: grupo_de_bloque(m, escala), generador.generar(), flags=re.S)


def grupo_de_bloque(m, escala):
    texto = m.group(0)
    seq = m.group(1)
    if seq not in REPETIDOS:
        return texto
    registros = re.findall(r'      <grupo_datos seq="([A-Z_]+)_(\d+)">\n(.*?)\n      </grupo_datos>', texto, re.S)
    total = int(round(len(registros) * escala))
    partes = ['    <grupo_datos seq="%s" registros="%d">' % (seq, total)]
    for i in range(total):
        prefijo, _, cuerpo = registros[i % len(registros)]
        partes.append('      <grupo_datos seq="%s_%d">' % (prefijo, i + 1))
        partes.append(copia_de_registro(cuerpo, i // len(registros)))
        partes.append("      </grupo_datos>")
    partes.append("    </grupo_datos>")
    return "\n".join(partes) + "\n"


# ---------------------------------------------------------------------------
# SOLUC para las tablas exportadas
# ---------------------------------------------------------------------------

def leer_dbf(ruta, campos):
    """Las filas de una tabla dBase como tuplas de textos sin blancos, sólo esos campos.
    Lectura directa del formato (cabecera de 32 bytes, descriptores de 32), rápida para
    tablas grandes."""
    with open(ruta, "rb") as f:
        datos = f.read()
    filas_total, cabecera, ancho = struct.unpack_from("<IHH", datos, 4)
    posiciones, desde = {}, 1
    for i in range(32, cabecera - 1, 32):
        if datos[i] == 0x0D:
            break
        nombre = datos[i:i + 11].split(b"\0")[0].decode("ascii")
        largo = datos[i + 16]
        posiciones[nombre] = (desde, largo)
        desde += largo
    salida = []
    for n in range(filas_total):
        inicio = cabecera + n * ancho
        if datos[inicio:inicio + 1] == b"*":
            continue
        salida.append(tuple(datos[inicio + posiciones[c][0]:inicio + posiciones[c][0] + posiciones[c][1]]
                            .decode("cp1252").strip() for c in campos))
    return salida


def tabla_en(carpeta, nombre):
    for archivo in os.listdir(carpeta):
        if archivo.upper() == nombre + ".DBF":
            return os.path.join(carpeta, archivo)
    sys.exit("medir.py: falta %s.DBF en %s" % (nombre, carpeta))


def escribir_soluc(carpeta, sesiones):
    """SOLUC dBase III: PROF C4, DIA N2, HORA N2, SESION N3, ASIG C4, CODGRUPO C4, AULA C4,
    TIPO C1. Devuelve el número de filas."""
    profesores = [f[0] for f in leer_dbf(tabla_en(carpeta, "PROFT"), ["ABREV"])]
    asignaciones = leer_dbf(tabla_en(carpeta, "ASIGT"), ["CASIG", "CGRUP"])
    actividades = [f[0] for f in leer_dbf(tabla_en(carpeta, "ASIGNOMT"), ["COD", "CODTAREA"]) if f[1]]
    aulas = [f[0] for f in leer_dbf(tabla_en(carpeta, "AULAT"), ["ABREV"])]
    periodos = sorted({(int(d), int(h)) for d, h in leer_dbf(tabla_en(carpeta, "DIASHORAST"), ["DIA", "HORA"])
                       if 1 <= int(d) <= 5})
    filas = []
    for i, (asig, grupo) in enumerate(asignaciones):
        prof = profesores[i % len(profesores)]
        aula = aulas[i % len(aulas)] if aulas else ""
        for sesion in range(sesiones):
            dia, hora = periodos[(i * sesiones + sesion) % len(periodos)]
            filas.append((prof, dia, hora, sesion + 1, asig, grupo, aula, "L"))
    for n, prof in enumerate(profesores):
        if actividades:
            dia, hora = periodos[n % len(periodos)]
            filas.append((prof, dia if n % 9 != 4 else 0, hora, 1, actividades[n % len(actividades)], "", "", "A"))
    # Por profesor, en el orden de PROFT, como las escribe el programa de horarios.
    orden = {p: i for i, p in enumerate(profesores)}
    filas.sort(key=lambda f: orden[f[0]])

    campos = [("PROF", b"C", 4), ("DIA", b"N", 2), ("HORA", b"N", 2), ("SESION", b"N", 3), ("ASIG", b"C", 4),
              ("CODGRUPO", b"C", 4), ("AULA", b"C", 4), ("TIPO", b"C", 1)]
    ancho = 1 + sum(c[2] for c in campos)
    cabecera = 32 + 32 * len(campos) + 1
    with open(os.path.join(carpeta, "SOLUC.DBF"), "wb") as f:
        f.write(struct.pack("<B3BIHH20x", 0x03, 126, 1, 20, len(filas), cabecera, ancho))
        for nombre, tipo, largo in campos:
            f.write(struct.pack("<11sc4xBB14x", nombre.encode("ascii"), tipo, largo, 0))
        f.write(b"\x0D")
        partes = []
        for fila in filas:
            registro = b" "
            for (nombre, tipo, largo), valor in zip(campos, fila):
                if tipo == b"N":
                    registro += ("%*d" % (largo, valor)).encode("ascii")
                else:
                    registro += valor.encode("cp1252")[:largo].ljust(largo)
            partes.append(registro)
        f.write(b"".join(partes))
        f.write(b"\x1A")
    return len(filas)


# ---------------------------------------------------------------------------
# Medida
# ---------------------------------------------------------------------------

def medir(orden, carpeta, nombre, repeticiones):
    """Tiempo (s, la ejecución más rápida) y memoria máxima (bytes, la mayor) de una orden.
    El tiempo es el de reloj alrededor del proceso; la memoria, la que da /usr/bin/time
    (%M). La da un proceso pequeño que lanza la orden: un hijo de este guion heredaría en
    su máxima la memoria del guion en el momento de crearlo."""
    salida_time = os.path.join(carpeta, nombre + ".time")
    tiempos, memorias = [], []
    for _ in range(max(1, repeticiones)):
        with open(os.path.join(carpeta, nombre + ".log"), "wb") as registro:
            inicio = time.perf_counter()
            r = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", salida_time] + orden,
                               stdout=registro, stderr=subprocess.STDOUT)
            tiempos.append(time.perf_counter() - inicio)
        if r.returncode != 0:
            with open(os.path.join(carpeta, nombre + ".log"), "rb") as registro:
                sys.stderr.write(registro.read().decode("utf-8", "replace")[-2000:])
            sys.exit("medir.py: falló %s (salida %d)" % (" ".join(orden), r.returncode))
        with open(salida_time) as f:
            memorias.append(int(f.read().split()[-1]) * 1024)
    return min(tiempos), max(memorias)


# ---------------------------------------------------------------------------
# La página de horarios
# ---------------------------------------------------------------------------

# Bytes de memoria que la página puede ocupar por entrada del resultado: lo que guarda de
# cada una (24) y el índice con que ordena cada vista (4), con holgura para lo que traen las
# entradas con ellas (un profesor, una unidad o una dependencia nuevos, con su nombre y sus
# trozos de página). Lo demás es el origen leído, que se mide aparte con un resultado sin
# entradas.
BYTES_POR_ENTRADA = 64


def medir_pagina(transtamso, origen, resultado, carpeta, repeticiones):
    """Tiempo y memoria de `transtamso horarios` sobre el resultado y su origen; la memoria
    de la misma orden con un resultado sin entradas (lo que cuesta el origen), y cuántas
    entradas tiene el resultado."""
    pagina = os.path.join(carpeta, "horarios.html")
    t, m = medir([transtamso, "horarios", resultado, "--origen", origen, "--html", pagina], carpeta, "horarios",
                 repeticiones)
    with open(os.path.join(carpeta, "horarios.log"), encoding="utf-8") as f:
        entradas = int(re.search(r"; (\d+) entradas?\.", f.read()).group(1))
    vacio = os.path.join(carpeta, "sin-entradas.xml")
    with open(vacio, "w", encoding="ascii") as f:
        f.write('<?xml version="1.0"?>\n<SERVICIO><BLOQUE_DATOS><grupo_datos seq="HORARIOS_REGULARES"/>'
                "</BLOQUE_DATOS></SERVICIO>\n")
    _, m_origen = medir([transtamso, "horarios", vacio, "--origen", origen, "--html",
                         os.path.join(carpeta, "sin-entradas.html")], carpeta, "horarios-sin-entradas", 1)
    return {"t_pag": t, "m_pag": m, "m_pag_origen": m_origen, "pagina": os.path.getsize(pagina),
            "entradas": entradas}


def imprimir_pagina(r):
    """Las cifras de la página: su tiempo frente al de la importación (objetivo: la mitad) y
    lo que su memoria crece por entrada sobre la de un resultado sin entradas con el mismo
    origen (objetivo: BYTES_POR_ENTRADA)."""
    por_encima = []
    por_entrada = (r["m_pag"] - r["m_pag_origen"]) / max(1, r["entradas"])
    print("  página de horarios: %.1f MB, %d entradas" % (mb(r["pagina"]), r["entradas"]))
    for que, valor, unidad, suelo, que_suelo, objetivo in (
            ("página, tiempo", r["t_pag"], "s", r["t_imp"], "s import.", 0.5),
            ("página, memoria por entrada", por_entrada, "B", BYTES_POR_ENTRADA, "B", 1.0)):
        razon = valor / suelo
        marca = "" if razon <= objetivo else "  <- por encima"
        if marca:
            por_encima.append("escala %g, %s" % (r["escala"], que))
        print("  %-32s %9.2f %-2s %14.2f %-7s %7.2fx %7.1fx%s" % (que, valor, unidad, suelo, que_suelo, razon,
                                                                 objetivo, marca))
    print("  (memoria de la página: %.1f MB en total; %.1f MB con el mismo origen y ninguna entrada)"
          % (mb(r["m_pag"]), mb(r["m_pag_origen"])))
    return por_encima


def mb(n_bytes):
    return n_bytes / 1e6


def una_escala(escala, transtamso, carpeta, repeticiones, sesiones):
    os.makedirs(carpeta, exist_ok=True)
    tablas = os.path.join(carpeta, "QTEMP")
    os.makedirs(tablas, exist_ok=True)
    origen = os.path.join(carpeta, "centro.xml")
    with open(origen, "wb") as f:
        f.write(centro_a_escala(escala).encode("iso-8859-1"))

    t_exp, m_exp = medir([transtamso, "exportar", origen, "--carpeta", tablas], carpeta, "exportar", repeticiones)
    filas = escribir_soluc(tablas, sesiones)
    t_imp, m_imp = medir([transtamso, "importar", origen, "--carpeta", tablas], carpeta, "importar", repeticiones)
    resultado = os.path.join(carpeta, "ResultadoTamsocentro.xml")
    t_sue_exp, m_sue_exp = medir(["xmllint", "--stream", "--noout", origen], carpeta, "suelo-exportar", repeticiones)
    t_sue_imp, m_sue_imp = medir(["xmllint", "--stream", "--noout", resultado], carpeta, "suelo-importar", repeticiones)

    pagina = medir_pagina(transtamso, origen, resultado, carpeta, repeticiones)

    tam_origen = os.path.getsize(origen)
    tam_tablas = sum(os.path.getsize(os.path.join(tablas, a)) for a in os.listdir(tablas)
                     if a.upper().endswith(".DBF"))
    tam_resultado = os.path.getsize(resultado)
    return {
        "escala": escala, "origen": tam_origen, "tablas": tam_tablas, "resultado": tam_resultado,
        "soluc_filas": filas,
        "t_exp": t_exp, "m_exp": m_exp, "t_imp": t_imp, "m_imp": m_imp,
        "t_sue_exp": t_sue_exp, "m_sue_exp": m_sue_exp, "t_sue_imp": t_sue_imp, **pagina,
    }


def imprimir(r, reposo):
    print("\nEscala %g: origen %.1f MB, tablas %.1f MB (SOLUC %d filas), resultado %.1f MB"
          % (r["escala"], mb(r["origen"]), mb(r["tablas"]), r["soluc_filas"], mb(r["resultado"])))
    print("  %-32s %12s %22s %8s %8s" % ("", "medida", "suelo o límite", "razón", "objetivo"))
    por_encima = []

    def linea(que, valor, unidad, suelo, que_suelo, objetivo, detras=""):
        razon = valor / suelo if suelo > 0 else float("inf")
        marca = "" if razon <= objetivo else "  <- por encima"
        if marca:
            por_encima.append("escala %g, %s" % (r["escala"], que))
        print("  %-32s %9.2f %-2s %14.2f %-7s %7.2fx %7.1fx%s%s"
              % (que, valor, unidad, suelo, que_suelo, razon, objetivo, marca, detras))

    def memoria(que, maxima, leido):
        linea(que, mb(maxima - reposo), "MB", mb(leido), "MB leído", OBJETIVO_MEMORIA,
              "   (%.1f MB en total, %.2fx lo leído)" % (mb(maxima), maxima / leido))

    linea("exportación, tiempo", r["t_exp"], "s", r["t_sue_exp"], "s xmllint", OBJETIVO_TIEMPO)
    memoria("exportación, memoria", r["m_exp"], r["origen"])
    linea("importación, tiempo", r["t_imp"], "s", r["t_sue_imp"], "s xmllint", OBJETIVO_TIEMPO)
    memoria("importación, memoria", r["m_imp"], r["origen"] + r["tablas"])
    print("  (memoria: la máxima menos la del programa sin hacer nada; la importación ocupa %.2fx su "
          "resultado)" % ((r["m_imp"] - reposo) / r["resultado"]))
    por_encima += imprimir_pagina(r)
    return por_encima


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--escalas", default="11.5,115", help="veces el centro de ejemplo, separadas por comas")
    p.add_argument("--repeticiones", type=int, default=3,
                   help="veces que se ejecuta cada orden; vale la más rápida")
    p.add_argument("--sesiones", type=int, default=4,
                   help="sesiones de cada asignación en SOLUC (más sesiones, resultado mayor con las mismas tablas)")
    p.add_argument("--transtamso", default=os.path.join(RAIZ, "build", "default", "cli", "transtamso"))
    p.add_argument("--carpeta", help="dónde trabajar (por omisión, una carpeta temporal)")
    p.add_argument("--conservar", action="store_true", help="no borra los archivos al acabar")
    a = p.parse_args()
    if not os.access(a.transtamso, os.X_OK):
        sys.exit("medir.py: no está %s; constrúyalo antes (cmake --build --preset default)" % a.transtamso)
    if not shutil.which("xmllint"):
        sys.exit("medir.py: falta xmllint (paquete libxml2-utils)")
    escalas = [float(e) for e in a.escalas.split(",")]

    base = a.carpeta or tempfile.mkdtemp(prefix="tts-medida-")
    os.makedirs(base, exist_ok=True)
    resultados, por_encima = [], []
    try:
        _, en_reposo = medir([a.transtamso, "--help"], base, "reposo", a.repeticiones)
        print("transtamso sin hacer nada (--help): %.1f MB de memoria máxima" % mb(en_reposo))
        for escala in escalas:
            r = una_escala(escala, a.transtamso, os.path.join(base, "escala-%g" % escala), a.repeticiones,
                           a.sesiones)
            por_encima += imprimir(r, en_reposo)
            resultados.append(r)
            if not a.conservar:
                shutil.rmtree(os.path.join(base, "escala-%g" % escala), ignore_errors=True)
    finally:
        if not a.conservar and not a.carpeta:
            shutil.rmtree(base, ignore_errors=True)
    if len(resultados) >= 2:
        menor, mayor = min(resultados, key=lambda r: r["escala"]), max(resultados, key=lambda r: r["escala"])
        print("\nCrecimiento de la escala %g a la %g (objetivo: el tiempo crece como mucho %s veces "
              "lo que crece la entrada)" % (menor["escala"], mayor["escala"], str(OBJETIVO_CRECIMIENTO).replace(".", ",")))
        for que, t, entrada in (("exportación", "t_exp", lambda r: r["origen"]),
                                ("importación", "t_imp", lambda r: r["origen"] + r["tablas"])):
            crece_entrada = entrada(mayor) / entrada(menor)
            crece_tiempo = mayor[t] / menor[t]
            razon = crece_tiempo / crece_entrada
            if razon > OBJETIVO_CRECIMIENTO:
                por_encima.append("crecimiento del tiempo de la %s" % que)
            print("  %-12s entrada x%.2f, tiempo x%.2f: razón %.2f (objetivo %g)%s"
                  % (que, crece_entrada, crece_tiempo, razon, OBJETIVO_CRECIMIENTO,
                     "  <- por encima" if razon > OBJETIVO_CRECIMIENTO else ""))
    print("\n" + ("Por encima del objetivo: " + "; ".join(por_encima) if por_encima
                  else "Todas las cifras dentro de su objetivo."))


if __name__ == "__main__":
    main()
