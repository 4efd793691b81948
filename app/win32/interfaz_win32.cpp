// SPDX-License-Identifier: EUPL-1.2
#include "app/win32/interfaz_win32.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#include <exception>
#include <vector>

#include "app/formulario/mform.h"
#include "app/win32/texto_w.h"
#include "app/win32/vista_parte.h"
#include "comun/informe.h"

namespace tts {

namespace {

// El filtro del diálogo: pares de nombre y patrón separados por ceros, con un cero más.
std::wstring filtro() {
  std::wstring f = amplio(kDialogoXML.filtro_nombre);
  f.push_back(L'\0');
  f += amplio(kDialogoXML.filtro);
  f.push_back(L'\0');
  return f;
}

PCWSTR icono_tarea(Icono icono) {
  switch (icono) {
    case Icono::aviso:
      return TD_WARNING_ICON;
    case Icono::error:
      return TD_ERROR_ICON;
    case Icono::informacion:
      break;
  }
  return TD_INFORMATION_ICON;
}

UINT icono_caja(Icono icono) {
  switch (icono) {
    case Icono::aviso:
      return MB_ICONWARNING;
    case Icono::error:
      return MB_ICONERROR;
    case Icono::informacion:
      break;
  }
  return MB_ICONINFORMATION;
}

// Lo que la caja abierta necesita para atender sus botones.
struct Pulsaciones {
  const Informe* informe;
  const std::vector<AccionMensaje>* acciones;
  std::exception_ptr fallo;  // una excepción de una acción no cruza la API: sale después
};

HRESULT CALLBACK al_pulsar(HWND caja, UINT aviso, WPARAM w, LPARAM, LONG_PTR datos) {
  if (aviso != TDN_BUTTON_CLICKED) return S_OK;
  auto& p = *reinterpret_cast<Pulsaciones*>(datos);
  const int id = static_cast<int>(w);
  try {
    if (id == kIdVerParte && p.informe != nullptr) {
      mostrar_parte(caja, *p.informe);
      return S_FALSE;  // la caja sigue abierta
    }
    const int accion = id - kIdPrimeraAccion;
    if (accion >= 0 && static_cast<std::size_t>(accion) < p.acciones->size()) {
      const auto& hacer = (*p.acciones)[static_cast<std::size_t>(accion)].hacer;
      if (hacer) hacer();
      return S_FALSE;
    }
  } catch (...) {
    p.fallo = std::current_exception();
    return S_OK;  // la caja se cierra y la excepción sigue su camino
  }
  return S_OK;
}

}  // namespace

bool abrir_con_windows(const std::filesystem::path& archivo) {
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
  info.lpVerb = L"open";
  info.lpFile = archivo.c_str();
  info.nShow = SW_SHOWNORMAL;
  return ShellExecuteExW(&info) != FALSE;
}

InterfazWin32::~InterfazWin32() { cursor_espera(false); }

// Los diálogos van sobre la ventana principal, salvo si está metida en la del anfitrión:
// entonces no es de primer nivel y no puede ser su dueña.
HWND InterfazWin32::dueno() const {
  if (ventana_ == nullptr || !IsWindow(ventana_)) return nullptr;
  return (GetWindowLongPtrW(ventana_, GWL_STYLE) & WS_CHILD) != 0 ? nullptr : ventana_;
}

std::optional<std::filesystem::path> InterfazWin32::pedir_archivo() {
  if (terminando_) return std::nullopt;
  std::vector<wchar_t> nombre(32768, L'\0');
  const std::wstring titulo = amplio(kDialogoXML.titulo), patrones = filtro(),
                     extension = amplio(kDialogoXML.extension), carpeta = amplio(kDialogoXML.carpeta);
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = dueno();
  ofn.lpstrFilter = patrones.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = nombre.data();
  ofn.nMaxFile = static_cast<DWORD>(nombre.size());
  ofn.lpstrInitialDir = carpeta.c_str();
  ofn.lpstrTitle = titulo.c_str();
  ofn.lpstrDefExt = extension.c_str();
  // La casilla de sólo lectura oculta y el diálogo redimensionable; no se comprueba que el
  // archivo tecleado exista.
  ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_NOCHANGEDIR;
  if (!GetOpenFileNameW(&ofn)) return std::nullopt;
  return std::filesystem::path(std::wstring(nombre.data()));
}

// La caja, como cuadro de tarea: el mensaje y la línea de los avisos, y sus botones con los
// textos de la descripción. Sólo si no hay cuadros de tarea (sin los controles comunes 6),
// una caja de mensaje con el mismo texto y sólo "Aceptar".
void InterfazWin32::mostrar(const Caja& caja, const Informe* informe, const std::vector<AccionMensaje>& acciones) {
  if (terminando_) return;
  const std::wstring titulo = amplio(caja.titulo);
  std::wstring contenido = amplio(caja.texto);
  if (!caja.avisos.empty()) contenido += L"\n\n" + amplio(caja.avisos);

  std::vector<std::wstring> textos;
  std::vector<TASKDIALOG_BUTTON> botones;
  textos.reserve(caja.botones.size());
  for (const BotonCaja& b : caja.botones) {
    textos.push_back(amplio(b.texto));
    int id = IDOK;
    if (b.hace == BotonCaja::Hace::ver_parte) id = kIdVerParte;
    if (b.hace == BotonCaja::Hace::accion) id = kIdPrimeraAccion + static_cast<int>(b.accion);
    botones.push_back({id, textos.back().c_str()});
  }
  Pulsaciones pulsaciones{informe, &acciones, nullptr};
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof config;
  config.hwndParent = dueno();
  config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
  config.pszWindowTitle = titulo.c_str();
  config.pszMainIcon = icono_tarea(caja.icono);
  config.pszContent = contenido.c_str();
  config.cButtons = static_cast<UINT>(botones.size());
  config.pButtons = botones.data();
  config.nDefaultButton = IDOK;
  config.pfCallback = al_pulsar;
  config.lpCallbackData = reinterpret_cast<LONG_PTR>(&pulsaciones);
  const HRESULT hecho = TaskDialogIndirect(&config, nullptr, nullptr, nullptr);
  if (pulsaciones.fallo) std::rethrow_exception(pulsaciones.fallo);
  if (SUCCEEDED(hecho)) return;
  MessageBoxW(dueno(), contenido.c_str(), titulo.c_str(), MB_OK | icono_caja(caja.icono));
}

void InterfazWin32::mensaje(std::string_view texto, const Informe* informe) {
  mostrar(describir_caja(false, texto, informe), informe, {});
}

void InterfazWin32::mensaje_final(std::string_view texto, const Informe& informe,
                                  const std::vector<AccionMensaje>& acciones) {
  mostrar(describir_caja(false, texto, &informe, acciones), &informe, acciones);
}

void InterfazWin32::error(std::string_view texto, const Informe* informe) {
  mostrar(describir_caja(true, texto, informe), informe, {});
}

void InterfazWin32::cursor_espera(bool activo) {
  if (activo == espera_) return;
  espera_ = activo;
  SetCursor(LoadCursorW(nullptr, activo ? IDC_WAIT : IDC_ARROW));
}

void InterfazWin32::cerrar_ventana() {
  if (ventana_ != nullptr && IsWindow(ventana_)) SendMessageW(ventana_, WM_CLOSE, 0, 0);
}

void InterfazWin32::abrir(const std::filesystem::path& archivo, std::function<void()> no_abierto) {
  if (terminando_) return;
  if ((abridor_ && abridor_(archivo)) || !no_abierto) return;
  no_abierto();
}

}  // namespace tts
