// Internal to Palvo; not installed.
#ifndef PALVO_QPCODECS_P_H
#define PALVO_QPCODECS_P_H

#include <palvo/codecs.h>

namespace Palvo {

// "quoted-printable": RFC 2045 6.7.
class QuotedPrintableCodec : public Codec
{
public:
    QuotedPrintableCodec() = default;
    int maxEncodedSizeFor(int insize, NewlineType newline) const override;
    int maxDecodedSizeFor(int insize, NewlineType newline) const override;
    Encoder *makeEncoder(NewlineType newline) const override;
    Decoder *makeDecoder(NewlineType newline) const override;
    const char *name() const override { return "quoted-printable"; }
};

// "q": the RFC 2047 4.2 "Q" encoding.
class Rfc2047QEncodingCodec : public Codec
{
public:
    Rfc2047QEncodingCodec() = default;
    int maxEncodedSizeFor(int insize, NewlineType newline) const override;
    int maxDecodedSizeFor(int insize, NewlineType newline) const override;
    Encoder *makeEncoder(NewlineType newline) const override;
    Decoder *makeDecoder(NewlineType newline) const override;
    const char *name() const override { return "q"; }
};

// "x-zemb-rfc2231": RFC 2231 percent-encoding of parameter values.
class Rfc2231EncodingCodec : public Codec
{
public:
    Rfc2231EncodingCodec() = default;
    int maxEncodedSizeFor(int insize, NewlineType newline) const override;
    int maxDecodedSizeFor(int insize, NewlineType newline) const override;
    Encoder *makeEncoder(NewlineType newline) const override;
    Decoder *makeDecoder(NewlineType newline) const override;
    const char *name() const override { return "x-zemb-rfc2231"; }
};

} // namespace Palvo

#endif // PALVO_QPCODECS_P_H
