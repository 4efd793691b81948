// Archivos en disco: volcar uno al disco y sustituir uno por otro. Es el único sitio donde la
// utilidad sustituye archivos, con la forma de POSIX y la de Windows una junto a otra. La
// confirmación de la exportación y el guardado del resultado de la importación pasan por
// aquí.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tts {

// Lleva al disco lo escrito en el archivo (fsync; FlushFileBuffers en Windows). Error que
// nombra el archivo si no se puede.
void volcar_archivo(const std::filesystem::path& ruta);

// Pone nuevo en el lugar de destino de una vez: quien abra destino ve el archivo viejo entero
// o el nuevo entero, nunca uno a medias. Los dos están en la misma carpeta; destino puede no
// existir. Antes vuelca nuevo al disco, y después la carpeta en POSIX (en Windows lo hace
// MOVEFILE_WRITE_THROUGH). En Windows no se puede sustituir un archivo que alguien tiene
// abierto: quien llama cierra antes los suyos. Si no se puede, destino queda como estaba,
// nuevo sigue donde estaba y se devuelve el motivo en castellano, sin la ruta ("otro programa
// lo tiene abierto; ciérrelo y vuelva a intentarlo").
std::optional<std::string> intentar_sustituir(const std::filesystem::path& nuevo, const std::filesystem::path& destino);

// Como intentar_sustituir, con Error "No se puede sustituir el archivo <destino>: <motivo>".
void sustituir_archivo(const std::filesystem::path& nuevo, const std::filesystem::path& destino);

}  // namespace tts
