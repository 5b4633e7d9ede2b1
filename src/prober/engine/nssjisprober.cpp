/*
 * Binds the multi-byte prober template to the Shift_JIS model and name.
 */
#include "prober/engine/nssjisprober_p.h"

namespace tevencodingprober {

nsSJISProber::nsSJISProber()
    : MultiByteProber(&shiftJisModel)
{ }

const char *nsSJISProber::encoding()
{
    return "Shift_JIS";
}

} // namespace tevencodingprober
