// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#include "startup/logging_p.h"

Q_LOGGING_CATEGORY(PALVO_LOG, "lum.codecs", QtInfoMsg)
