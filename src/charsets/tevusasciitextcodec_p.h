// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Internal to Palvo; not installed.
#ifndef PALVO_TEVUSASCIITEXTCODEC_P_H
#define PALVO_TEVUSASCIITEXTCODEC_P_H

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QTextCodec>

// Strict 7-bit ASCII: every unit outside 0..127 becomes "?" (or NUL under
// ConvertInvalidToNull) and counts as invalid. Constructing it registers it
// with Qt, which owns it from then on and may return it from its own
// lookups by name or MIB 3.
class TevUsAsciiTextCodec : public QTextCodec
{
public:
    QByteArray name() const override;
    QList<QByteArray> aliases() const override;
    int mibEnum() const override;

protected:
    QString convertToUnicode(const char *in, int length, ConverterState *state) const override;
    QByteArray convertFromUnicode(const QChar *in, int length,
                                  ConverterState *state) const override;
};

#endif // PALVO_TEVUSASCIITEXTCODEC_P_H
