// Internal to Palvo; not installed.
#ifndef PALVO_ADDRESSPARSER_P_H
#define PALVO_ADDRESSPARSER_P_H

#include <palvo/tevemailaddress.h>

#include <QtCore/QByteArray>

namespace TevEmailAddress {

// The byte-level splitter behind splitAddress(), the extractors and the
// list normalisers. With takeFirstOnly a top-level "," ends the address and
// the rest is ignored; without it the comma is StrayComma. On every failure
// the outputs keep what was collected so far, untrimmed.
EmailParseResult parseAddressBytes(const QByteArray &address, QByteArray &displayName,
                                   QByteArray &addrSpec, QByteArray &comment, bool takeFirstOnly);

} // namespace TevEmailAddress

#endif // PALVO_ADDRESSPARSER_P_H
