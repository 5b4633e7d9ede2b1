// Internal to Palvo; not installed.
#ifndef PALVO_QPSIMD_P_H
#define PALVO_QPSIMD_P_H

#include "codecs/qpcodecs_p.h"
#include "codecs/qptables_p.h"

#include <QtCore/QtGlobal>

namespace Palvo {

// The quoted-printable family's kernels for one path. Each one works only
// while its input and output bounds hold and stops, with its cursors
// written back, wherever the byte-wise rules of the codecs decide; the
// codecs around them own every state, line length and error. A null entry
// leaves that work to the next narrower kernel or to the byte-wise code.
struct QpKernels {
    // The quoted-printable encoder over whole lines: the units of the bytes
    // up to a line break, and the break, for as long as no byte needs the
    // byte-wise rules (a soft break is due, a blank ends its line, a byte is
    // risky at a line start). Each needs @p stop two bytes short of the
    // input's end, room for six output bytes per input byte, and
    // windowBytes of input before @p stop; it may write up to 64 bytes past
    // its last unit. A stop with windowBytes left before @p stop is at a
    // byte for the byte-wise rules.
    const uchar *(*encodeLinesWide)(const uchar *p, const uchar *stop, char *&o, int &len,
                                    bool crlf);
    int wideWindowBytes;
    const uchar *(*encodeLines)(const uchar *p, const uchar *stop, char *&o, int &len, bool crlf);
    int windowBytes;
    // The "q" and RFC 2231 encoders, whole runs: leaves the last bytes before
    // @p stop (64 for the wide kernel, 16 for the other); needs room for
    // three output bytes per input byte and 16 bytes of slack.
    void (*encodeQRunsWide)(const uchar *&p, const uchar *stop, char *&o, const Qp::Unit *units,
                            bool percent);
    void (*encodeQRuns)(const uchar *&p, const uchar *stop, char *&o, const Qp::Unit *units,
                        bool percent);
    // The decoders in their plain state, 16 to 64 bytes at a time while
    // @p p is before @p stop, with 82 bytes of input and output readable and
    // writable past @p stop: escapes, soft line breaks and CR LF inside a
    // block; leaves @p p at the first block with anything else.
    // decodeBlocksQ serves "q", where the family's text differs most.
    void (*decodeBlocks)(const uchar *&p, const uchar *stop, char *&o, char escapeChar,
                         bool underscoreIsSpace);
    void (*decodeBlocksQ)(const uchar *&p, const uchar *stop, char *&o, char escapeChar,
                          bool underscoreIsSpace);
};

// The kernels of @p path, which must be one the CPU has.
const QpKernels &qpKernels(QpPath path);

} // namespace Palvo

#endif // PALVO_QPSIMD_P_H
