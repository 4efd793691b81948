// SPDX-License-Identifier: EUPL-1.2
#include "tests/import/apoyo_importacion.h"

#include <gtest/gtest.h>

#include "tests/apoyo/apoyo.h"
#include "tables/componentes.h"

namespace tts::prueba {

namespace fs = std::filesystem;

// Creates nombre + ".DBF" in carpeta with the given fields and writes each row by position: value
// i goes to field i, values past the last field are dropped, and fields past the end of a short
// row are not set. Each row is appended with anadir and committed with grabar before the next one,
// and the table is closed at the end.
void crear_tabla(const fs::path& carpeta, const std::string& nombre, const std::vector<DefinicionCampo>& campos,
                 const std::vector<Fila>& filas) {
  const auto dbf = carpeta / (nombre + ".DBF");
  Tabla t = Tabla::crear(dbf, campos);
  for (const auto& fila : filas) {
    t.anadir();
    for (std::size_t i = 0; i < fila.size() && i < campos.size(); ++i) {
      if (const auto* s = std::get_if<std::string>(&fila[i])) {
        // Empty strings are not written, so the field keeps whatever the new row holds by default.
        if (!s->empty()) t.poner(campos[i].nombre, *s);
      } else {
        // Any value that is not a string is read as std::int32_t.
        t.poner(campos[i].nombre, std::get<std::int32_t>(fila[i]));
      }
    }
    t.grabar();
  }
  t.cerrar();
}

namespace {

// Drops the field named by sin_campo only when it has the form "TABLA.CAMPO" and TABLA equals
// tabla. For example, "SOLUC.AULA" removes AULA from SOLUC; with tabla "PROFT", or with no dot at
// all, the fields come back unchanged.
std::vector<DefinicionCampo> sin(std::vector<DefinicionCampo> campos, const std::string& tabla,
                                 const std::string& sin_campo) {
  const auto punto = sin_campo.find('.');
  if (punto == std::string::npos || sin_campo.substr(0, punto) != tabla) return campos;
  std::erase_if(campos, [&](const DefinicionCampo& c) { return c.nombre == sin_campo.substr(punto + 1); });
  return campos;
}

// Las filas sin la columna que se ha quitado.
std::vector<Fila> sin_columna(const std::vector<Fila>& filas, const std::vector<DefinicionCampo>& todos,
                              const std::vector<DefinicionCampo>& quedan) {
  // Equal sizes mean sin removed nothing, so the rows are returned as they are.
  if (todos.size() == quedan.size()) return filas;
  std::vector<Fila> salida;
  for (const auto& f : filas) {
    Fila nueva;
    for (std::size_t i = 0; i < todos.size() && i < f.size(); ++i)
      for (const auto& q : quedan)
        if (q.nombre == todos[i].nombre) nueva.push_back(f[i]);
    salida.push_back(std::move(nueva));
  }
  return salida;
}

}  // namespace

// Every table goes through the lambda, which removes the sin_campo column from both the definition
// and the rows. CURSOST and AULAT are written with no rows.
void Escuela::escribir(const fs::path& carpeta) const {
  using C = DefinicionCampo;
  const auto tabla = [&](const std::string& nombre, const std::vector<C>& campos, const std::vector<Fila>& filas) {
    const auto quedan = sin(campos, nombre, sin_campo);
    crear_tabla(carpeta, nombre, quedan, sin_columna(filas, campos, quedan));
  };
  tabla("PROFT", {C::caracter("ABREV", 4), C::caracter("X_EMPLEADO", 10), C::caracter("F_TOMAPOS", 10)}, proft);
  tabla("ASIGT", {C::caracter("CASIG", 4), C::caracter("CGRUP", 4), C::caracter("CLAVE", 10), C::caracter("CLAVECURSO", 10)},
        asigt);
  tabla("ASIGNOMT", {C::caracter("COD", 4), C::caracter("CODTAREA", 12)}, asignomt);
  tabla("DIASHORAST",
        {C::caracter("DIHO", 10), C::caracter("DIA", 20), C::caracter("CODDIHO", 10), C::caracter("HORADESDE", 8),
         C::caracter("HORAHASTA", 8)},
        diashorast);
  tabla("GRUPOST", {C::caracter("ABREV", 4), C::caracter("CLAVE", 10), C::caracter("CLAVECURSO", 10)}, grupost);
  tabla("CURSOST", {C::caracter("ABREV", 3), C::caracter("CLAVE", 10)}, {});
  tabla("AULAT", {C::caracter("ABREV", 4), C::caracter("NOMBRE", 40)}, {});

  // DIA and HORA in SOLUC are integer fields when soluc_numerica is set and two-character fields
  // otherwise. The rows built below follow the same choice.
  std::vector<C> campos{C::caracter("PROF", 4),
                        soluc_numerica ? C::entero("DIA") : C::caracter("DIA", 2),
                        soluc_numerica ? C::entero("HORA") : C::caracter("HORA", 2),
                        C::caracter("ASIG", 4),
                        C::caracter("CODGRUPO", 4),
                        C::caracter("AULA", 10)};
  std::vector<Fila> filas;
  for (const auto& s : soluc) {
    const auto numero = [&](const std::string& t) -> Valor {
      // std::stoi throws if the text does not start with a number, so numeric solutions need
      // numeric dia and hora.
      if (soluc_numerica) return static_cast<std::int32_t>(std::stoi(t));
      return t;
    };
    filas.push_back({s.prof, numero(s.dia), numero(s.hora), s.asig, s.codgrupo, s.aula});
  }
  tabla("SOLUC", campos, filas);
}

// Returns a minimal UTF-8 origin with one subject. The year is pasted into C_ANNO as raw text,
// with no escaping.
std::string origen_xml(const std::string& anno) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<SERVICIO modulo=\"HORARIOS\" tipo=\"E\" autor=\"BRELOVA\" fecha=\"16/01/2024 20:59:15\"><BLOQUE_DATOS>"
         "<grupo_datos seq=\"ANNO_ACADEMICO\"><dato nombre_dato=\"C_ANNO\">" +
         anno +
         "</dato><dato nombre_dato=\"F_INIHORREG\">01/09/2023</dato></grupo_datos>"
         "<grupo_datos seq=\"MATERIAS\" registros=\"1\"><grupo_datos seq=\"MATERIA_1\">"
         "<dato nombre_dato=\"X_OFERTAMATRIG\">1</dato><dato nombre_dato=\"D_MATERIAC\">Lengua</dato>"
         "</grupo_datos></grupo_datos></BLOQUE_DATOS></SERVICIO>\n";
}

void abrir_componentes(Componentes& c, const fs::path& carpeta) {
  c.abrir_todos(carpeta);
}

// The origin is written to carpeta/origen.xml, and the components are opened from the same folder.
// The import then runs with the fixed instant kInstante, so runs with the same input can be
// compared.
ResultadoImportacion importar_en(const fs::path& carpeta, const std::string& origen, Informe& informe) {
  const auto archivo = carpeta / "origen.xml";
  escribir_archivo(archivo, origen);
  Componentes c;
  CierreComponentes cierre(c);
  abrir_componentes(c, carpeta);
  Sobre documento = leer_origen(archivo);
  return importar(documento, c, archivo, informe, kInstante);
}

// When there is no HORARIOS_REGULARES group, the result carries only the year and has no teachers.
ResultadoLeido leer_resultado(const fs::path& archivo) {
  Documento d;
  d.cargar(archivo);
  ResultadoLeido r;
  const auto anno = d.seleccionar("/SERVICIO/BLOQUE_DATOS/grupo_datos[@seq=\"ANNO_ACADEMICO\"]/dato");
  // Only the first dato of ANNO_ACADEMICO is taken; without one, anno stays empty.
  if (!anno.empty()) r.anno = anno.front().texto();
  const Nodo horarios = d.seleccionar_uno("/SERVICIO/BLOQUE_DATOS/grupo_datos[@seq=\"HORARIOS_REGULARES\"]");
  if (!horarios) return r;
  r.registros = horarios.atributo("registros");
  for (const Nodo& p : horarios.hijos_elemento("grupo_datos")) {
    ProfesorLeido pl;
    pl.seq = p.atributo("seq");
    pl.registros = p.atributo("registros");
    const auto datos = p.hijos_elemento("dato");
    // Counts every direct dato of the teacher, not only X_EMPLEADO and F_TOMAPOS.
    pl.datos = datos.size();
    for (const Nodo& dato : datos) {
      if (dato.atributo("nombre_dato") == "X_EMPLEADO") pl.x_empleado = dato.texto();
      if (dato.atributo("nombre_dato") == "F_TOMAPOS") pl.f_tomapos = dato.texto();
    }
    // Each nested grupo_datos is one entry. Its dato names and texts are kept as two parallel
    // lists in document order, so the same index in both refers to the same dato.
    for (const Nodo& e : p.hijos_elemento("grupo_datos")) {
      EntradaLeida el;
      el.seq = e.atributo("seq");
      for (const Nodo& dato : e.hijos_elemento("dato")) {
        el.nombres.push_back(dato.atributo("nombre_dato"));
        el.valores.push_back(dato.texto());
      }
      pl.entradas.push_back(std::move(el));
    }
    r.profesores.push_back(std::move(pl));
  }
  return r;
}

}  // namespace tts::prueba
