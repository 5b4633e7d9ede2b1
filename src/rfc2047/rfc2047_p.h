// Internal to Palvo; not installed.
#ifndef PALVO_RFC2047_P_H
#define PALVO_RFC2047_P_H

namespace Palvo {

// How many charset names the decoder keeps to report them shared. Real mail
// names a few dozen charsets, and even every spelling that Qt and the alias
// tables resolve fits many times over, while a header of endless loosely
// matched spellings ("u-t_f.8", "u:t-f_8", ...) would otherwise keep every
// one of them; full, the table costs a few hundred kilobytes.
constexpr int charsetNameCapacity = 4096;

} // namespace Palvo

#endif // PALVO_RFC2047_P_H
