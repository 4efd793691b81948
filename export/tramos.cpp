// SPDX-License-Identifier: EUPL-1.2
// ExportarTramos: lee el grupo TRAMOS_HORARIOS y crea la rejilla semanal. La primera pasada
// escribe DIASHORAST2, cada tramo en los siete días con su minuto de inicio en ORDEN; la
// segunda la lee por su índice ORDEN (empates en orden de grabación), sin cerrarla, y
// escribe DIASHORAST con las horas numeradas por inicio. No necesita ningún paso antes.
#include <cstdint>
#include <string>
#include <vector>

#include "export/exportacion.h"
#include "export/pasos.h"
#include "xml/sobre.h"

namespace tts {
namespace {

std::vector<DefinicionCampo> campos_comunes() {
  return {DefinicionCampo::caracter("DIHO", 10),     DefinicionCampo::caracter("CODDIHO", 10),
          DefinicionCampo::caracter("DIA", 20),      DefinicionCampo::caracter("TEXTODIA", 20),
          DefinicionCampo::caracter("HORA", 8),      DefinicionCampo::caracter("TEXTOHOR", 8),
          DefinicionCampo::caracter("HORADESDE", 8), DefinicionCampo::caracter("HORAHASTA", 8),
          DefinicionCampo::caracter("MINUTOS", 8)};
}

std::string dos_cifras(std::int64_t v) {
  std::string s = std::to_string(v);
  return s.size() < 2 ? "0" + s : s;
}

constexpr const char* kCopiados[] = {"TEXTOHOR", "CODDIHO", "HORADESDE", "HORAHASTA", "MINUTOS"};

}  // namespace

std::string texto_hora(std::int32_t minutos) {
  const std::int64_t m = minutos;
  std::int64_t horas = m / 60;
  std::int64_t resto = m % 60;
  if (resto < 0) {
    resto += 60;
    horas -= 1;
  }
  return dos_cifras(horas) + ":" + dos_cifras(resto);
}

namespace {

const std::vector<DefinicionIndice> kIndiceOrden = {{"ORDEN", "ORDEN"}};

std::vector<DefinicionCampo> campos_con_orden() {
  std::vector<DefinicionCampo> campos = campos_comunes();
  campos.push_back(DefinicionCampo::entero("ORDEN"));
  return campos;
}

// Primera pasada: cada tramo en los siete días, con la hora p que cuenta los tramos
// utilizables en orden del documento y su minuto de inicio en ORDEN.
void escribir_tramos(ContextoExportacion& ctx, const Grupo& tramos, Tabla& diashorast2) {
  int p = 1;
  for (const Registro& r : tramos.utilizables()) {
    const std::string id = r.texto(0);
    const std::string texto = r.texto(1);
    const std::int32_t inicio =
        pasos::entero_del_registro(r.texto(2), "TRAMOS_HORARIOS", r.indice(), "el minuto de inicio", ctx.informe);
    const std::int32_t fin =
        pasos::entero_del_registro(r.texto(3), "TRAMOS_HORARIOS", r.indice(), "el minuto final", ctx.informe);
    const std::string desde = texto_hora(inicio);
    const std::string hasta = texto_hora(fin);
    const std::string minutos = std::to_string(std::int64_t{fin} - std::int64_t{inicio});
    const std::string hora = std::to_string(p);
    for (int d = 1; d <= 7; ++d) {
      const std::string dia = std::to_string(d);
      diashorast2.anadir();
      diashorast2.poner("DIHO", dia + hora);
      diashorast2.poner("DIA", dia);
      diashorast2.poner("HORA", hora);
      diashorast2.poner("TEXTOHOR", texto);
      diashorast2.poner("CODDIHO", id);
      diashorast2.poner("HORADESDE", desde);
      diashorast2.poner("HORAHASTA", hasta);
      diashorast2.poner("MINUTOS", minutos);
      diashorast2.poner("ORDEN", inicio);
      diashorast2.grabar();
    }
    ++p;
  }
}

// Segunda pasada: DIASHORAST2 por su índice ORDEN (empates en orden de grabación), con la
// hora q que cuenta los minutos de inicio distintos, de menor a mayor.
void numerar_por_inicio(Tabla& diashorast2, Tabla& diashorast) {
  diashorast2.ordenar_por("ORDEN");
  diashorast2.primero();
  if (diashorast2.fin()) return;
  std::int32_t ultimo = diashorast2.entero("ORDEN");
  int q = 1;
  for (; !diashorast2.fin(); diashorast2.siguiente()) {
    const std::int32_t orden = diashorast2.entero("ORDEN");
    if (orden > ultimo) {
      ++q;
      ultimo = orden;
    }
    const std::string dia = diashorast2.texto("DIA");
    const std::string hora = std::to_string(q);
    diashorast.anadir();
    diashorast.poner("DIHO", dia + hora);
    diashorast.poner("DIA", dia);
    diashorast.poner("HORA", hora);
    for (const char* campo : kCopiados) diashorast.poner(campo, diashorast2.texto(campo));
    diashorast.grabar();
  }
}

}  // namespace

void ExportarTramos(ContextoExportacion& ctx) {
  pasos::TablaDelPaso diashorast(ctx, "DIASHORAST", campos_comunes());
  pasos::TablaDelPaso diashorast2(ctx, "DIASHORAST2", campos_con_orden(), kIndiceOrden);
  Grupo tramos(ctx.documento, grupos::TRAMOS_HORARIOS);
  escribir_tramos(ctx, tramos, diashorast2.tabla());
  tramos.anotar(ctx.informe);
  numerar_por_inicio(diashorast2.tabla(), diashorast.tabla());
  diashorast2.cerrar();
  diashorast.cerrar();
}

}  // namespace tts
