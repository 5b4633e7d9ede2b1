// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Internal to Palvo; not installed.
#ifndef PALVO_SINGLEBYTEMODELS_P_H
#define PALVO_SINGLEBYTEMODELS_P_H

#include <QtCore/qglobal.h>

namespace tevencodingprober {

// What a single-byte prober knows about one language written in one
// encoding. Every encoding of a language shares the language's pair matrix;
// its map gives a letter the same order whatever byte value it has there.
struct SingleByteModel {
    // 256 entries. Orders 1 to 249 rank letters by falling frequency (below
    // 64: the frequent letters, whose pairs are judged); 250 and 251 rare
    // bytes, 252 digits, 253 punctuation and symbols, 254 CR and LF, 255
    // control codes.
    const quint8 *byteToOrder;
    // 64 x 64 entries, row = earlier order, column = later order: category 0
    // to 3 of the pair, 3 for the commonest pairs.
    const quint8 *pairCategories;
    // Share of category-3 pairs among all pairs in typical text.
    float expectedLikelyShare;
    const char *modelEncoding;
};

extern const SingleByteModel russianWindows1251Model;
extern const SingleByteModel russianKoi8rModel;
extern const SingleByteModel russianIso88595Model;
extern const SingleByteModel russianMacCyrillicModel;
extern const SingleByteModel russianIbm866Model;
extern const SingleByteModel russianIbm855Model;
extern const SingleByteModel greekIso88597Model;
extern const SingleByteModel greekWindows1253Model;
extern const SingleByteModel bulgarianIso88595Model;
extern const SingleByteModel bulgarianWindows1251Model;
extern const SingleByteModel hebrewWindows1255Model;

inline constexpr int SingleByteModelCount = 11;

// The eleven models, in the order above.
extern const SingleByteModel *const singleByteModels[SingleByteModelCount];

} // namespace tevencodingprober

#endif // PALVO_SINGLEBYTEMODELS_P_H
