// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Internal to Palvo; not installed.
#ifndef PALVO_SEQUENCERECOGNIZER_P_H
#define PALVO_SEQUENCERECOGNIZER_P_H

#include <QtCore/qglobal.h>

#include <utility>

namespace tevencodingprober {

// Small unsigned integers packed into 32-bit words. Every table of the engine
// uses four bits per entry (shift 3, mask 7, log2 of slot bits 2, entry mask
// 15): eight entries a word, entry 0 in the lowest bits.
struct NibbleTable {
    quint32 wordIndexShift;
    quint32 slotMask;
    quint32 slotBitsLog2;
    quint32 entryMask;
    const quint32 *packedWords;

    constexpr quint32 entry(quint32 i) const
    {
        return (packedWords[i >> wordIndexShift] >> ((i & slotMask) << slotBitsLog2)) & entryMask;
    }
};

// The legal byte sequences of one encoding, as a state machine over byte
// classes. States 0, 1 and 2 mean the same in every model (see
// SequenceRecognizer); the others are the model's own.
struct ByteSequenceModel {
    NibbleTable byteClasses; // 256 entries: byte value to class
    quint32 classCount; // width of a row of transitions
    NibbleTable transitions; // entry state * classCount + class: next state
    const quint32 *classCharLengths; // bytes of a character led by a byte of that class
    const char *name;
};

// Runs a model over bytes fed one at a time.
struct SequenceRecognizer {
    static constexpr quint32 Initial = 0; // between characters
    static constexpr quint32 Invalid = 1; // an illegal sequence; never left
    static constexpr quint32 Accepted = 2; // a sequence that proves the encoding; never left

    explicit SequenceRecognizer(const ByteSequenceModel *sequenceModel)
        : model(sequenceModel)
    {
        Q_ASSERT(isFourBit(model->byteClasses) && isFourBit(model->transitions));
    }

    // Reads the tables in their four-bit form with constant shifts, which
    // every model uses: the general NibbleTable::entry() is a fifth slower.
    quint32 advance(quint8 byte)
    {
        const quint32 byteClass = fourBitEntry(model->byteClasses.packedWords, byte);
        quint32 index = byteClass;
        // Between characters, which is most of the time, the next state
        // depends on the byte alone: a predicted branch then breaks the
        // chain of dependent loads from one byte to the next.
        if (machineState == Initial)
            charLength = model->classCharLengths[byteClass];
        else
            index += machineState * model->classCount;
        machineState = fourBitEntry(model->transitions.packedWords, index);
        return machineState;
    }
    void reset() { machineState = Initial; }

    static quint32 fourBitEntry(const quint32 *words, quint32 i)
    {
        return (words[i >> 3] >> ((i & 7) << 2)) & 15;
    }
    static constexpr bool isFourBit(const NibbleTable &t)
    {
        return t.wordIndexShift == 3 && t.slotMask == 7 && t.slotBitsLog2 == 2 && t.entryMask == 15;
    }

    quint32 machineState = Initial;
    // Length of the character begun at the last step that started from
    // Initial; meaningful once the machine is back in Initial.
    quint32 charLength = 0;
    const ByteSequenceModel *model;
};

// Feeds one byte to the active machines, those at positions activeCount - 1
// down to 0. A machine that fails moves behind the active ones; running
// downwards means the machine moved into its place has already seen the
// byte. survived(machine) is called for every machine that neither failed
// nor accepted. Returns the machine that accepted, after which no lower one
// sees the byte, or null; activeCount is 0 once every machine has failed.
template<int Count, class Survived>
inline const SequenceRecognizer *advanceActiveMachines(SequenceRecognizer (&machines)[Count],
                                                       int &activeCount, quint8 byte,
                                                       Survived survived)
{
    for (int j = activeCount - 1; j >= 0; --j) {
        const quint32 s = machines[j].advance(byte);
        if (s == SequenceRecognizer::Invalid) {
            if (j != --activeCount)
                std::swap(machines[j], machines[activeCount]);
        } else if (s == SequenceRecognizer::Accepted) {
            return &machines[j];
        } else {
            survived(machines[j]);
        }
    }
    return nullptr;
}

extern const ByteSequenceModel big5Model;
extern const ByteSequenceModel eucJpModel;
extern const ByteSequenceModel eucKrModel;
extern const ByteSequenceModel gb18030Model;
extern const ByteSequenceModel shiftJisModel;

extern const ByteSequenceModel hzGb2312Model;
extern const ByteSequenceModel iso2022CnModel;
extern const ByteSequenceModel iso2022JpModel;
extern const ByteSequenceModel iso2022KrModel;

extern const ByteSequenceModel utf8Model;
extern const ByteSequenceModel utf16LeModel;
extern const ByteSequenceModel utf16BeModel;

} // namespace tevencodingprober

#endif // PALVO_SEQUENCERECOGNIZER_P_H
