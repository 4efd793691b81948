// SPDX-License-Identifier: EUPL-1.2
// Texto de la API de Windows: la ventana guarda y recibe UTF-8 (el de la descripción, los
// mensajes y los argumentos) y la API habla UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace tts {

std::wstring amplio(std::string_view utf8);
std::string estrecho(std::wstring_view utf16);

}  // namespace tts
