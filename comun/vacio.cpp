// SPDX-License-Identifier: EUPL-1.2
// Fuente vacía para una capa que aún no tiene ninguna.
