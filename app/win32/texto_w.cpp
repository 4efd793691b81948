// SPDX-License-Identifier: EUPL-1.2
#include "app/win32/texto_w.h"

#include <windows.h>

namespace tts {

// Converts UTF-8 to UTF-16 and back for the Windows API. Each function first asks the API for the
// output length with a null buffer, then sizes the string and converts into it. Empty input
// returns at once, since the API treats a zero-length conversion as a failure.
std::wstring amplio(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring salida(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), salida.data(), n);
  return salida;
}

std::string estrecho(std::wstring_view utf16) {
  if (utf16.empty()) return {};
  const int n =
      WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), nullptr, 0, nullptr, nullptr);
  std::string salida(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), salida.data(), n, nullptr, nullptr);
  return salida;
}

}  // namespace tts
