// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// The codec interface, the encoder and decoder bases and the name registry.
#include <palvo/codecs.h>

#include "codecs/base64codec_p.h"
#include "codecs/qpcodecs_p.h"
#include "codecs/uucodec_p.h"

#include <QtCore/QAtomicInt>
#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>

#include <atomic>
#include <cstring>
#include <iterator>
#include <limits>
#include <mutex>

namespace Palvo {

class EncoderPrivate
{
public:
    static constexpr int outputBufferCapacity = 8;

    explicit EncoderPrivate(Codec::NewlineType nl)
        : newline(nl)
    { }

    char outputBuffer[outputBufferCapacity];
    quint8 outputBufferFill = 0;
    const Codec::NewlineType newline;
};

class DecoderPrivate
{
public:
    explicit DecoderPrivate(Codec::NewlineType nl)
        : newline(nl)
    { }

    const Codec::NewlineType newline;
};

namespace {

// The largest QByteArray that Qt 5 can allocate, with room for its header.
// A size bound beyond it (or one that overflowed) is clamped, so that the
// one-call forms report a short result instead of failing the allocation.
constexpr int maxByteArraySize = std::numeric_limits<int>::max() - 64;

int allocationFor(int bound)
{
    return bound < 0 || bound > maxByteArraySize ? maxByteArraySize : bound;
}

// Feeds all of the input to @p coder and completes it, giving up when the
// output space runs out; deletes @p coder. Encoders and decoders share it.
template<typename Coder>
bool convertAll(Coder *coder,
                bool (Coder::*step)(const char *&, const char *const, char *&, const char *const),
                const char *&scursor, const char *const send, char *&dcursor,
                const char *const dend)
{
    bool ok = true;
    while (!(coder->*step)(scursor, send, dcursor, dend)) {
        if (dcursor == dend) {
            ok = false;
            break;
        }
    }
    if (ok) {
        while (!coder->complete(dcursor, dend)) {
            if (dcursor == dend) {
                ok = false;
                break;
            }
        }
    }
    delete coder;
    return ok;
}

// The one-call forms: one allocation at the bound, shrunk to what was
// written; a bound that proved too small is reported with @p lie.
template<typename Convert>
QByteArray convertOneCall(const QByteArray &src, int bound, Convert convert, const char *name,
                          const char *lie)
{
    QByteArray result(allocationFor(bound), Qt::Uninitialized);
    const char *in = src.constData();
    char *const begin = result.data();
    char *out = begin;
    if (!convert(in, in + src.size(), out, begin + result.size()))
        qCritical() << name << lie;
    result.truncate(int(out - begin));
    return result;
}

// Built once, then only read: lookups take no lock and write nothing
// shared, so threads that look codecs up all the time do not contend. The
// post routine that destroys it runs when the application object goes; a
// lookup racing with that would get a codec about to be deleted in any
// case.
struct CodecRegistry {
    Codec *codecs[6];
};

std::atomic<CodecRegistry *> codecRegistry {nullptr};

// The lock, taken only to build and to destroy the registry, is a
// function-local static, so it may be gone while late static destructors
// still look codecs up; the state word lets them run unlocked.
enum RegistryLockState { LockNotCreated = 0, LockAlive = 1, LockDestroyed = 2 };
QBasicAtomicInt registryLockState = Q_BASIC_ATOMIC_INITIALIZER(LockNotCreated);

// A std::mutex rather than a QMutex: ThreadSanitizer sees its ordering.
struct RegistryLock {
    RegistryLock() { registryLockState.storeRelease(LockAlive); }
    ~RegistryLock() { registryLockState.storeRelease(LockDestroyed); }
    std::mutex mutex;
};

std::unique_lock<std::mutex> lockRegistry()
{
    if (registryLockState.loadAcquire() == LockDestroyed)
        return {};
    static RegistryLock lock;
    return std::unique_lock<std::mutex>(lock.mutex);
}

void destroyCodecRegistry()
{
    CodecRegistry *registry;
    {
        const auto guard = lockRegistry();
        registry = codecRegistry.exchange(nullptr, std::memory_order_acq_rel);
    }
    if (!registry)
        return;
    qDeleteAll(std::begin(registry->codecs), std::end(registry->codecs));
    delete registry;
}

const CodecRegistry &codecs()
{
    if (const CodecRegistry *registry = codecRegistry.load(std::memory_order_acquire))
        return *registry;
    const auto guard = lockRegistry();
    if (const CodecRegistry *registry = codecRegistry.load(std::memory_order_acquire))
        return *registry;
    auto *registry
        = new CodecRegistry {{new Base64Codec, new QuotedPrintableCodec, new Rfc2047BEncodingCodec,
                              new Rfc2047QEncodingCodec, new Rfc2231EncodingCodec, new UUCodec}};
    qAddPostRoutine(destroyCodecRegistry);
    codecRegistry.store(registry, std::memory_order_release);
    return *registry;
}

inline char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

// Registered names are lower-case ASCII.
bool matchesName(const char *registered, const char *name, size_t size)
{
    for (size_t i = 0; i < size; ++i) {
        if (registered[i] == 0 || asciiLower(name[i]) != registered[i])
            return false;
    }
    return registered[size] == 0;
}

Codec *findCodec(const char *name, size_t size)
{
    for (Codec *codec : codecs().codecs) {
        if (matchesName(codec->name(), name, size))
            return codec;
    }
    qWarning() << "Unknown codec \"" << QByteArray(name, int(size)) << "\" requested!";
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------- Codec

Codec::~Codec() = default;

bool Codec::encode(const char *&scursor, const char *const send, char *&dcursor,
                   const char *const dend, NewlineType newline) const
{
    Encoder *const encoder = makeEncoder(newline);
    if (!encoder) {
        qWarning() << "makeEncoder failed for" << name();
        return false;
    }
    return convertAll(encoder, &Encoder::encode, scursor, send, dcursor, dend);
}

bool Codec::decode(const char *&scursor, const char *const send, char *&dcursor,
                   const char *const dend, NewlineType newline) const
{
    return convertAll(makeDecoder(newline), &Decoder::decode, scursor, send, dcursor, dend);
}

QByteArray Codec::encode(const QByteArray &src, NewlineType newline) const
{
    return convertOneCall(
        src, maxEncodedSizeFor(src.size(), newline),
        [&](const char *&in, const char *inEnd, char *&out, const char *outEnd) {
            return encode(in, inEnd, out, outEnd, newline);
        },
        name(), "codec lies about it's mEncodedSizeFor()");
}

QByteArray Codec::decode(const QByteArray &src, NewlineType newline) const
{
    return convertOneCall(
        src, maxDecodedSizeFor(src.size(), newline),
        [&](const char *&in, const char *inEnd, char *&out, const char *outEnd) {
            return decode(in, inEnd, out, outEnd, newline);
        },
        name(), "codec lies about it's maxDecodedSizeFor()");
}

Codec *Codec::codecForName(const char *name)
{
    return findCodec(name, name ? std::strlen(name) : 0);
}

Codec *Codec::codecForName(const QByteArray &name)
{
    return findCodec(name.constData(), size_t(name.size()));
}

// ---------------------------------------------------------------- Encoder

Encoder::Encoder(Codec::NewlineType newline)
    : d(new EncoderPrivate(newline))
{ }

Encoder::~Encoder()
{
    delete d;
}

Codec::NewlineType Encoder::newline() const
{
    return d->newline;
}

bool Encoder::write(char ch, char *&dcursor, const char *const dend)
{
    if (dcursor != dend) {
        *dcursor++ = ch;
        return true;
    }
    if (d->outputBufferFill < EncoderPrivate::outputBufferCapacity) {
        d->outputBuffer[d->outputBufferFill++] = ch;
        return false;
    }
    qCritical() << "Palvo::Encoder: internal buffer overflow!";
    return false;
}

bool Encoder::flushOutputBuffer(char *&dcursor, const char *const dend)
{
    const int fill = d->outputBufferFill;
    if (fill == 0)
        return true;
    const int n = int(qMin<qptrdiff>(fill, dend - dcursor));
    std::memcpy(dcursor, d->outputBuffer, size_t(n));
    dcursor += n;
    std::memmove(d->outputBuffer, d->outputBuffer + n, size_t(fill - n));
    d->outputBufferFill = quint8(fill - n);
    return d->outputBufferFill == 0;
}

bool Encoder::writeCRLF(char *&dcursor, const char *const dend)
{
    if (d->newline == Codec::CrLf)
        write('\r', dcursor, dend);
    return write('\n', dcursor, dend);
}

// ---------------------------------------------------------------- Decoder

Decoder::Decoder(Codec::NewlineType newline)
    : d(new DecoderPrivate(newline))
{ }

Decoder::~Decoder()
{
    delete d;
}

Codec::NewlineType Decoder::newline() const
{
    return d->newline;
}

} // namespace Palvo
