// Placeholder until the quoted-printable family lands: every bound is zero
// and no encoder or decoder exists yet.
#include "codecs/qpcodecs_p.h"

namespace Palvo {

int QuotedPrintableCodec::maxEncodedSizeFor(int, NewlineType) const { return 0; }
int QuotedPrintableCodec::maxDecodedSizeFor(int, NewlineType) const { return 0; }
Encoder *QuotedPrintableCodec::makeEncoder(NewlineType) const { return nullptr; }
Decoder *QuotedPrintableCodec::makeDecoder(NewlineType) const { return nullptr; }
int Rfc2047QEncodingCodec::maxEncodedSizeFor(int, NewlineType) const { return 0; }
int Rfc2047QEncodingCodec::maxDecodedSizeFor(int, NewlineType) const { return 0; }
Encoder *Rfc2047QEncodingCodec::makeEncoder(NewlineType) const { return nullptr; }
Decoder *Rfc2047QEncodingCodec::makeDecoder(NewlineType) const { return nullptr; }
int Rfc2231EncodingCodec::maxEncodedSizeFor(int, NewlineType) const { return 0; }
int Rfc2231EncodingCodec::maxDecodedSizeFor(int, NewlineType) const { return 0; }
Encoder *Rfc2231EncodingCodec::makeEncoder(NewlineType) const { return nullptr; }
Decoder *Rfc2231EncodingCodec::makeDecoder(NewlineType) const { return nullptr; }

} // namespace Palvo
