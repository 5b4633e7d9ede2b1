// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// HTML character references: the static entity members of TevCharsets.
#include <palvo/tevcharsets.h>

#include "charsets/entitytable_p.h"

#include <QtCore/QStringView>

#include <cstring>

namespace {

constexpr qint64 noReference = -1;

// The row index of entity @p name, or -1. Names are ASCII, so a unit above
// 127 can match nothing; this spares the Latin-1 copy.
int findEntity(QStringView name)
{
    if (name.size() < entities::minNameLength || name.size() > entities::maxNameLength)
        return -1;
    char bytes[entities::maxNameLength];
    std::uint32_t h = entities::hashStart;
    for (int i = 0; i < name.size(); ++i) {
        const ushort unit = name.at(i).unicode();
        if (unit > 127)
            return -1;
        bytes[i] = char(unit);
        h = entities::hashStep(h, std::uint8_t(unit));
    }
    const int row = entities::entitySlots[entities::slotFor(h)];
    if (row < 0)
        return -1;
    const entities::EntityRow &entity = entities::entityTable[row];
    if (entity.length != name.size() || std::memcmp(entity.name, bytes, size_t(name.size())) != 0)
        return -1;
    return row;
}

// What a reference names: a code point, or noReference. @p numeric tells
// whether it was written as a number; numbers come back unclipped so that
// callers decide about values beyond one QChar.
qint64 referenceValue(QStringView text, bool *numeric)
{
    *numeric = false;
    if (text.isEmpty())
        return noReference;
    const int at = text.front() == QLatin1Char('&') ? 1 : 0;
    if (text.size() > at + 1 && text.at(at) == QLatin1Char('#')) {
        *numeric = true;
        QStringView digits = text.mid(at + 1);
        int base = 10;
        if (digits.front() == QLatin1Char('x') || digits.front() == QLatin1Char('X')) {
            digits = digits.mid(1);
            base = 16;
        }
        bool ok = false;
        const int number = digits.toInt(&ok, base);
        return ok ? qint64(number) : noReference;
    }
    // A name is looked up as given: a leading "&" belongs to it.
    const int row = findEntity(text);
    return row < 0 ? noReference : qint64(entities::entityTable[row].codePoint);
}

QChar singleChar(qint64 value)
{
    return value > 0 && value <= 0xFFFF ? QChar(ushort(value)) : QChar(0);
}

} // namespace

QChar TevCharsets::fromEntity(const QString &str)
{
    bool numeric;
    return singleChar(referenceValue(str, &numeric));
}

QChar TevCharsets::fromEntity(const QString &str, int &len)
{
    for (len = qMin(int(str.size()), entities::maxNameLength); len > 0; --len) {
        bool numeric;
        const qint64 value = referenceValue(QStringView(str).left(len), &numeric);
        if (value == noReference || value == 0)
            continue;
        if (value > 0xFFFF || value < 0) {
            // A shorter prefix would name a different character:
            // "#128512" must not become the character of "#12851".
            len = 0;
            return QChar(0);
        }
        return QChar(ushort(value));
    }
    len = 0;
    return QChar(0);
}

QString TevCharsets::toEntity(const QChar &ch)
{
    return QString::asprintf("&#x%x;", unsigned(ch.unicode()));
}

QString TevCharsets::resolveEntities(const QString &text)
{
    // Built only from the first replacement on; until then the result is
    // the (shared) input.
    QString out;
    bool replaced = false;
    int copiedUpTo = 0; // input before this index is already in out
    int amp = -1; // input index of the open "&", or -1
    const int size = text.size();
    const QChar *data = text.constData();
    for (int i = 0; i < size; ++i) {
        if (amp < 0) {
            // Nothing open: only the next "&" matters, and Qt finds it fast.
            i = text.indexOf(QLatin1Char('&'), i);
            if (i < 0)
                break;
            amp = i;
            continue;
        }
        const QChar c = data[i];
        if (c == QLatin1Char('&')) {
            amp = i;
            continue;
        }
        if (c != QLatin1Char(';'))
            continue;
        const int start = amp;
        amp = -1;
        if (i - start < 2)
            continue;
        bool numeric;
        const qint64 value = referenceValue(QStringView(data + start + 1, i - start - 1), &numeric);
        const bool single = value > 0 && value <= 0xFFFF;
        const bool pair = numeric && value > 0xFFFF && value <= 0x10FFFF;
        if (!single && !pair)
            continue;
        if (!replaced) {
            out.reserve(size);
            replaced = true;
        }
        out.append(data + copiedUpTo, start - copiedUpTo);
        if (single) {
            out.append(QChar(ushort(value)));
        } else {
            out.append(QChar(QChar::highSurrogate(uint(value))));
            out.append(QChar(QChar::lowSurrogate(uint(value))));
        }
        copiedUpTo = i + 1;
    }
    if (!replaced)
        return text;
    out.append(data + copiedUpTo, size - copiedUpTo);
    return out;
}
