# SPDX-License-Identifier: EUPL-1.2
# -*- coding: utf-8 -*-
"""La página de horarios leída con un analizador de HTML independiente (html5lib, estricto:
cualquier error de análisis es una excepción), como datos para las pruebas; y lo que un
resultado y su origen dicen que debe haber en cada celda, sacado de los dos XML con
xml.dom.minidom, sin nada del programa.

Pagina(ruta): revisar (id del caso -> textos de sus elementos de lista), rejillas (id ->
Rejilla con tipo, nombre, dias, celdas y fuera). Una celda es (tramo, horas), día -> lista
de Bloque(que, lista, fijo, clase).
"""
import collections
import xml.dom.minidom

import html5lib

Bloque = collections.namedtuple("Bloque", "que lista fijo clase")
Rejilla = collections.namedtuple("Rejilla", "tipo nombre dias celdas clases fuera")

DIAS = ["Lunes", "Martes", "Miércoles", "Jueves", "Viernes", "Sábado", "Domingo"]


def texto(e):
    return "".join(e.itertext())


class Pagina:
    def __init__(self, ruta):
        with open(ruta, "rb") as f:
            self.bytes = f.read()
        self.arbol = html5lib.HTMLParser(strict=True, namespaceHTMLElements=False).parse(self.bytes)
        self.comprobar_sola()
        revisar = self.arbol.find(".//section[@id='revisar']")
        self.revisar = {d.get("id"): [texto(li) for li in d.iter("li")] for d in revisar.findall("div")}
        self.cuentas_revisar = {d.get("id"): texto(d.find("h3")) for d in revisar.findall("div")}
        self.notas = [texto(p) for p in revisar.findall("p")]
        self.indice = {texto(h3): [texto(a) for a in ul.iter("a")]
                       for h3, ul in zip(self.arbol.findall(".//nav/h3"), self.arbol.findall(".//nav/ul"))}
        self.rejillas = {}
        for s in self.arbol.iter("section"):
            if s.get("class") == "horario":
                self.rejillas[s.get("id")] = self.leer_rejilla(s)

    def comprobar_sola(self):
        """Una sola página: sin guiones, sin nada que cargar de fuera, enlaces sólo dentro."""
        ids = {e.get("id") for e in self.arbol.iter() if e.get("id")}
        for e in self.arbol.iter():
            assert e.tag not in ("script", "link", "iframe", "img", "object", "embed", "base"), e.tag
            assert e.get("src") is None, e.tag
            assert not any(a.startswith("on") for a in e.keys()), e.keys()
            href = e.get("href")
            if href is not None:
                assert href.startswith("#") and href[1:] in ids, href
        estilo = "".join(texto(s) for s in self.arbol.iter("style"))
        assert "url(" not in estilo and "@import" not in estilo
        # Impresa, cada rejilla empieza hoja.
        assert "section.horario{break-before:page" in estilo, estilo

    @staticmethod
    def leer_rejilla(s):
        h2 = s.find("h2")
        tipo = texto(h2).split(":")[0]
        nombre = texto(h2.find("span"))
        tabla = s.find("table")
        dias = [texto(th) for th in tabla.find("thead").find("tr").findall("th")[1:]]
        celdas, clases = {}, {}
        for tr in tabla.find("tbody").findall("tr"):
            th = tr.find("th")
            tramo = (th.text or "", texto(th.find("small")))
            tds = tr.findall("td")
            assert len(tds) == len(dias)
            for dia, td in zip(dias, tds):
                bloques = []
                for c in td.findall("div"):
                    fijo = c.find("em")
                    bloques.append(Bloque(texto(c.find("b")), [texto(x) for x in c.findall("span")],
                                          None if fijo is None else texto(fijo), c.get("class")))
                celdas[(tramo, dia)] = bloques
                clases[(tramo, dia)] = td.get("class")
        fuera = [texto(li) for li in s.iter("li")]
        return Rejilla(tipo, nombre, dias, celdas, clases, fuera)

    def por_vista(self, tipo):
        """Lo que dice la página en las rejillas de un tipo: (nombre, tramo, día) -> cuántas
        veces cada (qué, elemento de la lista o None, lo fijo)."""
        vistas = collections.defaultdict(collections.Counter)
        nombres = [r.nombre for r in self.rejillas.values() if r.tipo == tipo]
        assert len(nombres) == len(set(nombres)), "dos rejillas con el mismo nombre"
        for r in self.rejillas.values():
            if r.tipo != tipo:
                continue
            for (tramo, dia), bloques in r.celdas.items():
                for b in bloques:
                    for x in (b.lista or [None]):
                        vistas[(r.nombre, tramo, dia)][(b.que, x, b.fijo)] += 1
        return dict(vistas)


def datos(e):
    return {d.getAttribute("nombre_dato"): "".join(t.data for t in d.childNodes if t.nodeType in (3, 4)).strip()
            for d in e.childNodes if d.nodeType == 1 and d.tagName == "dato"}


ORDEN_ENTRADA = ["N_DIASEMANA", "X_TRAMO", "X_DEPENDENCIA", "X_UNIDAD", "X_OFERTAMATRIG", "X_MATERIAOMG",
                 "F_INICIO", "F_FIN", "N_HORINI", "N_HORFIN", "X_ACTIVIDAD"]


def datos_de_entrada(e):
    """Por nombre; una entrada sin nombres de dato, por su posición en el orden del resultado."""
    por_nombre = datos(e)
    if all(n in por_nombre for n in ORDEN_ENTRADA):
        return por_nombre
    valores = ["".join(t.data for t in d.childNodes if t.nodeType in (3, 4)).strip()
               for d in e.childNodes if d.nodeType == 1 and d.tagName == "dato"]
    return dict(zip(ORDEN_ENTRADA, valores + [""] * len(ORDEN_ENTRADA)))


def registros(documento, seq):
    for g in documento.getElementsByTagName("grupo_datos"):
        if g.getAttribute("seq") == seq and g.parentNode.tagName == "BLOQUE_DATOS":
            for r in g.childNodes:
                if r.nodeType == 1 and r.tagName == "grupo_datos":
                    yield datos(r)


def hora(m):
    return "%02d:%02d" % (m // 60, m % 60)


def esperado(resultado, origen):
    """Lo que el resultado y su origen dicen de cada celda en las tres vistas, como
    Pagina.por_vista, y cuántas entradas caben en la rejilla (día de 1 a 7 y tramo del
    origen). Una clave que el origen no conoce se ve como la clave."""
    o = xml.dom.minidom.parse(origen)
    profesores = {}
    for r in registros(o, "EMPLEADOS"):
        apellidos = " ".join(a for a in (r["APELLIDO1"], r["APELLIDO2"]) if a)
        profesores.setdefault(r["X_EMPLEADO"], ", ".join(n for n in (apellidos, r["NOMBRE"]) if n))
    materias, materias_curso = {}, {}
    for r in registros(o, "MATERIAS"):
        materias.setdefault(r["X_MATERIAOMG"], r["D_MATERIAC"])
        materias_curso.setdefault((r["X_OFERTAMATRIG"], r["X_MATERIAOMG"]), r["D_MATERIAC"])
    actividades = {r["X_ACTIVIDAD"]: r["D_ACTIVIDAD"] for r in registros(o, "ACTIVIDADES")}
    unidades = {}
    for r in registros(o, "UNIDADES"):
        unidades.setdefault(r["X_UNIDAD"], r["T_NOMBRE"])
    dependencias = {r["X_DEPENDENCIA"]: r["D_DEPENDENCIA"] for r in registros(o, "DEPENDENCIAS")}
    tramos = {r["X_TRAMO"]: (r["T_HORCEN"], hora(int(r["N_INICIO"])) + "–" + hora(int(r["N_FIN"])))
              for r in registros(o, "TRAMOS_HORARIOS")}

    vistas = {t: collections.defaultdict(collections.Counter) for t in ("Profesor", "Unidad", "Dependencia")}
    entradas = 0
    d = xml.dom.minidom.parse(resultado)
    for g in d.getElementsByTagName("grupo_datos"):
        if not g.getAttribute("seq").startswith("HORARIO_REGULAR_PROFESOR_"):
            continue
        clave = datos(g)["X_EMPLEADO"]
        profesor = profesores.get(clave, clave)
        for a in g.childNodes:
            if a.nodeType != 1 or a.tagName != "grupo_datos":
                continue
            e = datos_de_entrada(a)
            if e["X_TRAMO"] not in tramos or e["N_DIASEMANA"] not in ("1", "2", "3", "4", "5", "6", "7"):
                continue
            entradas += 1
            if e["X_MATERIAOMG"]:
                que = materias_curso.get((e["X_OFERTAMATRIG"], e["X_MATERIAOMG"]),
                                         materias.get(e["X_MATERIAOMG"], e["X_MATERIAOMG"]))
            else:
                que = actividades.get(e["X_ACTIVIDAD"], e["X_ACTIVIDAD"]) + (
                    " (sin materia)" if e["X_ACTIVIDAD"] == "1" else "")
            unidad = unidades.get(e["X_UNIDAD"], e["X_UNIDAD"]) if e["X_UNIDAD"] else None
            dependencia = dependencias.get(e["X_DEPENDENCIA"], e["X_DEPENDENCIA"]) if e["X_DEPENDENCIA"] else None
            tramo, dia = tramos[e["X_TRAMO"]], DIAS[int(e["N_DIASEMANA"]) - 1]
            vistas["Profesor"][(profesor, tramo, dia)][(que, unidad, dependencia)] += 1
            if unidad:
                vistas["Unidad"][(unidad, tramo, dia)][(que, profesor, dependencia)] += 1
            if dependencia:
                vistas["Dependencia"][(dependencia, tramo, dia)][(que, unidad, profesor)] += 1
    return {t: dict(v) for t, v in vistas.items()}, entradas


def comparar(pagina, resultado, origen):
    """Cada entrada en su celda de cada vista, y nada más en ninguna celda. Da el número de
    entradas que caben en la rejilla."""
    vistas, entradas = esperado(resultado, origen)
    for tipo, celdas in vistas.items():
        en_pagina = pagina.por_vista(tipo)
        faltan = {k: v for k, v in celdas.items() if en_pagina.get(k) != v}
        sobran = {k: v for k, v in en_pagina.items() if k not in celdas}
        assert not faltan and not sobran, (tipo, list(faltan.items())[:3], list(sobran.items())[:3])
    return entradas
