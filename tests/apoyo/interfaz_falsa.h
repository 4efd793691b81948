// SPDX-License-Identifier: EUPL-1.2
// Interfaz de prueba, la misma para las ejecuciones y para las dos ventanas: contesta al
// diálogo con lo que se le dé sin mostrar nada, apunta todo lo demás y abre (o no) lo que se
// le pide según se le diga.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/ejecuciones/interfaz.h"
#include "comun/informe.h"

namespace tts::prueba {

class InterfazFalsa : public Interfaz {
 public:
  std::deque<std::optional<std::filesystem::path>> respuestas;  // una por diálogo; vacía: cancelar
  int dialogos = 0;
  std::vector<std::string> mensajes;
  std::vector<std::string> errores;
  std::string ultimo_informe;             // el texto del último parte recibido
  std::vector<AccionMensaje> ultimas_acciones;  // las del último mensaje del final
  int cursor = 0;                         // veces en espera menos veces devuelto
  int cursores_espera = 0;                // veces que se pidió el de espera
  int cierres = 0;
  std::function<void()> al_cerrar;        // lo que hace cerrar_ventana (la ventana de la prueba se cierra)
  std::vector<std::filesystem::path> abiertos;       // lo que se pidió abrir, en orden
  std::set<std::filesystem::path> no_se_abren;       // lo que el escritorio falso no sabe abrir
  bool nada_se_abre = false;

  std::optional<std::filesystem::path> pedir_archivo() override {
    ++dialogos;
    if (respuestas.empty()) return std::nullopt;
    auto r = respuestas.front();
    respuestas.pop_front();
    return r;
  }
  void mensaje(std::string_view texto, const Informe* informe) override {
    mensajes.emplace_back(texto);
    if (informe) ultimo_informe = informe->texto();
  }
  void mensaje_final(std::string_view texto, const Informe& informe,
                     const std::vector<AccionMensaje>& acciones) override {
    ultimas_acciones = acciones;
    mensaje(texto, &informe);
  }
  void error(std::string_view texto, const Informe* informe) override {
    errores.emplace_back(texto);
    if (informe) ultimo_informe = informe->texto();
  }
  void cursor_espera(bool activo) override {
    cursor += activo ? 1 : -1;
    if (activo) ++cursores_espera;
  }
  void cerrar_ventana() override {
    ++cierres;
    if (al_cerrar) al_cerrar();
  }
  void abrir(const std::filesystem::path& archivo, std::function<void()> no_abierto) override {
    abiertos.push_back(archivo);
    if ((nada_se_abre || no_se_abren.count(archivo) > 0) && no_abierto) no_abierto();
  }
};

}  // namespace tts::prueba
