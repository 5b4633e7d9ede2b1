/*
 * Defines the logging category, which starts at info level by default.
 */
#include "startup/logging_p.h"

Q_LOGGING_CATEGORY(PALVO_LOG, "lum.codecs", QtInfoMsg)
