#include "app/win32/interfaz_win32.h"

#include <commctrl.h>
#include <commdlg.h>

#include <vector>

#include "app/ejecuciones/ejecuciones.h"
#include "app/formulario/mform.h"
#include "app/win32/texto_w.h"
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

}  // namespace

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

void InterfazWin32::caja(std::string_view texto, const Informe* informe, bool es_error) {
  if (terminando_) return;
  const std::wstring titulo = amplio(kTituloAplicacion), cuerpo = amplio(texto);
  const bool con_informe = informe != nullptr && !informe->vacio();
  const std::wstring detalles = con_informe ? amplio(informe->texto()) : std::wstring();
  if (con_informe) {
    // El informe, en los detalles que el usuario despliega.
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = dueno();
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_SIZE_TO_CONTENT;
    config.dwCommonButtons = TDCBF_OK_BUTTON;
    config.pszWindowTitle = titulo.c_str();
    config.pszMainIcon = es_error ? TD_ERROR_ICON : nullptr;
    config.pszContent = cuerpo.c_str();
    config.pszExpandedInformation = detalles.c_str();
    config.pszExpandedControlText = L"Ocultar el informe";
    config.pszCollapsedControlText = L"Ver el informe";
    if (SUCCEEDED(TaskDialogIndirect(&config, nullptr, nullptr, nullptr))) return;
  }
  std::wstring todo = cuerpo;
  if (con_informe) todo += L"\r\n\r\n" + detalles;
  MessageBoxW(dueno(), todo.c_str(), titulo.c_str(), MB_OK | (es_error ? MB_ICONERROR : 0));
}

void InterfazWin32::mensaje(std::string_view texto, const Informe* informe) { caja(texto, informe, false); }

void InterfazWin32::error(std::string_view texto, const Informe* informe) { caja(texto, informe, true); }

void InterfazWin32::cursor_espera(bool activo) {
  if (activo == espera_) return;
  espera_ = activo;
  SetCursor(LoadCursorW(nullptr, activo ? IDC_WAIT : IDC_ARROW));
}

void InterfazWin32::cerrar_ventana() {
  if (ventana_ != nullptr && IsWindow(ventana_)) SendMessageW(ventana_, WM_CLOSE, 0, 0);
}

}  // namespace tts
