// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Internal to Palvo; not installed.
#ifndef PALVO_LOGGING_P_H
#define PALVO_LOGGING_P_H

#include <QtCore/QLoggingCategory>

// "lum.codecs": Base45 warnings and the e-mail debug output. Debug messages
// are off unless the application's logging rules enable them.
Q_DECLARE_LOGGING_CATEGORY(PALVO_LOG)

#endif // PALVO_LOGGING_P_H
