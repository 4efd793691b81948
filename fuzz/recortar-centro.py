#!/usr/bin/python3
# SPDX-License-Identifier: EUPL-1.2
# Escribe una semilla pequeña a partir de un archivo de la administración: cada grupo de
# registros conserva sus N primeros registros (y su atributo registros pasa a N). La
# disposición, la codificación y los valores de los registros que quedan no cambian.
# Uso: recortar-centro.py ENTRADA.xml SALIDA.xml [N]
import re
import sys

entrada, salida = sys.argv[1], sys.argv[2]
n = int(sys.argv[3]) if len(sys.argv) > 3 else 3
texto = open(entrada, 'rb').read().decode('latin-1')

# Un registro: <grupo_datos seq="ALGO_k"> ... </grupo_datos> sin grupos dentro.
registro = re.compile(r'[ \t]*<grupo_datos seq="[A-Z_]+_(\d+)">(?:(?!<grupo_datos).)*?</grupo_datos>\n', re.S)
texto = registro.sub(lambda m: m.group(0) if int(m.group(1)) <= n else '', texto)
texto = re.sub(r'registros="\d+"', lambda m: 'registros="%d"' % n, texto)
open(salida, 'wb').write(texto.encode('latin-1'))
