/*
 * Turns angles into sines and cosines and points into angles. sin and cos hand arguments up to
 * pi/4 straight to the polynomial kernels; larger ones go first through rem_pio2, which returns a
 * quadrant number and a remainder split into head and tail. rem_pio2 subtracts multiples of pi/2
 * itself at medium size and passes huge values to kernel_rem_pio2. atan2 settles signs, zeros,
 * infinities and extreme ratios before atan sees a quotient, then moves the result to the right
 * quadrant. Range tests compare the high word of a double as an integer.
 */
#include "core/src/geom.h"

#include <bit>
#include <cmath>
#include <cstdint>

// A port of the fdlibm 5.3 routines (k_sin, k_cos, e_rem_pio2, k_rem_pio2,
// s_sin, s_cos, s_atan, e_atan2). Each expression keeps the original operation
// order: the results must match other fdlibm ports bit for bit.

namespace pool_core::geom {

namespace {

// High and low 32-bit words of a double, as the original reads them.
std::int32_t hi(double x) {
    // The sign bit of x becomes the sign of the result, so callers test hx < 0. Masked with
    // 0x7fffffff, the word never falls as |x| grows; 1.0 gives 0x3ff00000.
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(x) >> 32));
}

std::uint32_t lo(double x) {
    return static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(x));
}

double from_words(std::int32_t h, std::uint32_t l) {
    return std::bit_cast<double>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(h)) << 32) |
                                 l);
}

double with_hi(double x, std::int32_t h) {
    return from_words(h, lo(x));
}

// Exact scaling by a power of two (fdlibm's scalbn).
double scalbn(double x, int n) {
    return std::ldexp(x, n);
}

// ---- sine and cosine kernels on [-pi/4, pi/4] ----

double kernel_sin(double x, double y, int iy) {
    // The true argument is x + y, with y the small tail left by reduction; iy == 0 says there is
    // no tail and y is ignored.
    constexpr double half = 5.00000000000000000000e-01;
    constexpr double S1 = -1.66666666666666324348e-01;
    constexpr double S2 = 8.33333333332248946124e-03;
    constexpr double S3 = -1.98412698298579493134e-04;
    constexpr double S4 = 2.75573137070700676789e-06;
    constexpr double S5 = -2.50507602534068634195e-08;
    constexpr double S6 = 1.58969099521155010221e-10;

    std::int32_t ix = hi(x) & 0x7fffffff;
    // Here x*x/6 is below 2^-56, too small to change x when rounded. Returning x also keeps the
    // sign of -0, which the polynomial would turn into +0.
    if (ix < 0x3e400000) { // |x| < 2^-27
        if (static_cast<int>(x) == 0) {
            return x;
        }
    }
    double z = x * x;
    double v = z * x;
    double r = S2 + z * (S3 + z * (S4 + z * (S5 + z * S6)));
    if (iy == 0) {
        return x + v * (S1 + z * r);
    }
    // Adds the tail as y * (1 - z/2), the first terms of y * cos(x). Small terms are gathered
    // before they meet x, so less is lost to rounding.
    return x - ((z * (half * y - v * r) - y) - v * S1);
}

double kernel_cos(double x, double y) {
    constexpr double one = 1.00000000000000000000e+00;
    constexpr double C1 = 4.16666666666666019037e-02;
    constexpr double C2 = -1.38888888888741095749e-03;
    constexpr double C3 = 2.48015872894767294178e-05;
    constexpr double C4 = -2.75573143513906633035e-07;
    constexpr double C5 = 2.08757232129817482790e-09;
    constexpr double C6 = -1.13596475577881948265e-11;

    std::int32_t ix = hi(x) & 0x7fffffff;
    if (ix < 0x3e400000) { // |x| < 2^-27
        if (static_cast<int>(x) == 0) {
            return one;
        }
    }
    double z = x * x;
    double r = z * (C1 + z * (C2 + z * (C3 + z * (C4 + z * (C5 + z * C6)))));
    if (ix < 0x3FD33333) { // |x| < 0.3
        // The tail enters as -x*y, since cos(x + y) is close to cos(x) - y*sin(x) and sin(x) is
        // close to x.
        return one - (0.5 * z - (z * r - x * y));
    }
    double qx;
    if (ix > 0x3fe90000) { // |x| > 0.78125
        qx = 0.28125;
    } else {
        // Taking 2 from the exponent field divides by four, and the cleared low word makes 1 - qx
        // exact. For x = 0.5, qx is 0.125, a is 0.875 and hz is 0, so just the small terms are
        // left to round.
        qx = from_words(ix - 0x00200000, 0); // x/4
    }
    double hz = 0.5 * z - qx;
    double a = one - qx;
    return a - (hz - (z * r - x * y));
}

// ---- argument reduction ----

// 2/pi in 24-bit chunks, enough for the largest double exponent.
constexpr std::int32_t TWO_OVER_PI[] = {
    0xA2F983, 0x6E4E44, 0x1529FC, 0x2757D1, 0xF534DD, 0xC0DB62, 0x95993C, 0x439041, 0xFE5163,
    0xABDEBB, 0xC561B7, 0x246E3A, 0x424DD2, 0xE00649, 0x2EEA09, 0xD1921C, 0xFE1DEB, 0x1CB129,
    0xA73EE8, 0x8235F5, 0x2EBB44, 0x84E99C, 0x7026B4, 0x5F7E41, 0x3991D6, 0x398353, 0x39F49C,
    0x845F8B, 0xBDF928, 0x3B1FF8, 0x97FFDE, 0x05980F, 0xEF2F11, 0x8B5A0A, 0x6D1F6D, 0x367ECF,
    0x27CB09, 0xB74F46, 0x3F669E, 0x5FEA2D, 0x7527BA, 0xC7EBE5, 0xF17B3D, 0x0739F7, 0x8A5292,
    0xEA6BFB, 0x5FB11F, 0x8D5D08, 0x560330, 0x46FC7B, 0x6BABF0, 0xCFBC20, 0x9AF436, 0x1DA9E3,
    0x91615E, 0xE61B08, 0x659985, 0x5F14A0, 0x68408D, 0xFFD880, 0x4D7327, 0x310606, 0x1556CA,
    0x73A8C9, 0x60E27B, 0xC08C6B,
};

// High words of n*pi/2 for n = 1..32: a match flags possible cancellation.
constexpr std::int32_t NPIO2_HW[] = {
    0x3FF921FB, 0x400921FB, 0x4012D97C, 0x401921FB, 0x401F6A7A, 0x4022D97C, 0x4025FDBB, 0x402921FB,
    0x402C463A, 0x402F6A7A, 0x4031475C, 0x4032D97C, 0x40346B9C, 0x4035FDBB, 0x40378FDB, 0x403921FB,
    0x403AB41B, 0x403C463A, 0x403DD85A, 0x403F6A7A, 0x40407E4C, 0x4041475C, 0x4042106C, 0x4042D97C,
    0x4043A28C, 0x40446B9C, 0x404534AC, 0x4045FDBB, 0x4046C6CB, 0x40478FDB, 0x404858EB, 0x404921FB,
};

// pi/2 in 24-bit pieces.
constexpr double PIO2[] = {
    1.57079625129699707031e+00, 7.54978941586159635335e-08, 5.39030252995776476554e-15,
    3.28200341580791294123e-22, 1.27065575308067607349e-29, 1.22933308981111328932e-36,
    2.73370053816464559624e-44, 2.16741683877804819444e-51,
};

// Reduces x (given as nx 24-bit chunks scaled by 2^e0) modulo pi/2 into
// y[0] + y[1]; returns the low three bits of the quadrant. Only fdlibm's
// double-precision variant (prec = 2) is needed.
int kernel_rem_pio2(const double* x, double* y, int e0, int nx) {
    constexpr double zero = 0.0;
    constexpr double one = 1.0;
    constexpr double two24 = 1.67772160000000000000e+07;
    constexpr double twon24 = 5.96046447753906250000e-08;
    constexpr int jk = 4; // init_jk[2]

    std::int32_t iq[20] = {};
    double f[20] = {};
    double fq[20] = {};
    double q[20] = {};
    double z;
    double fw;
    int i;
    int j;
    int k;

    const int jp = jk;
    const int jx = nx - 1;
    // Chunks of 2/pi whose products with x are multiples of 8 are skipped, as they cannot change n
    // modulo 8. With e0 = 30, jv is 1 and q0 is -18. q0 is the binary exponent of q[0] and never
    // exceeds 2.
    int jv = (e0 - 3) / 24;
    if (jv < 0) {
        jv = 0;
    }
    int q0 = e0 - 24 * (jv + 1);

    // f[0..jx+jk] = TWO_OVER_PI[jv-jx .. jv+jk]
    j = jv - jx;
    const int m = jx + jk;
    for (i = 0; i <= m; i++, j++) {
        f[i] = (j < 0) ? zero : static_cast<double>(TWO_OVER_PI[j]);
    }

    // q[i] has weight 2^(q0 - 24*i). With at most three chunks in x, each sum of 24-bit products
    // stays below 2^50 and is exact in a double.
    for (i = 0; i <= jk; i++) {
        for (j = 0, fw = 0.0; j <= jx; j++) {
            fw += x[j] * f[jx + i - j];
        }
        q[i] = fw;
    }

    int jz = jk;
    int n;
    int ih;
    for (;;) {
        // distill q[] into iq[] reversingly
        for (i = 0, j = jz, z = q[jz]; j > 0; i++, j--) {
            // Keeps the low 24 bits of the term in iq[i] and carries the rest to the next more
            // significant term. iq[0] ends up as the least significant chunk, iq[jz-1] as the most
            // significant.
            fw = static_cast<double>(static_cast<std::int32_t>(twon24 * z));
            iq[i] = static_cast<std::int32_t>(z - two24 * fw);
            z = q[j - 1] + fw;
        }

        z = scalbn(z, q0);
        z -= 8.0 * std::floor(z * 0.125); // trim off integer >= 8
        n = static_cast<int>(z);
        z -= static_cast<double>(n);
        ih = 0;
        if (q0 > 0) { // need iq[jz-1] to determine n
            // With q0 of 1 or 2, z lacks the last q0 integer bits, which sit at the top of
            // iq[jz-1]. For q0 = 2, the shift by 22 takes those two bits into n, and the shift by
            // 21 then reads the half bit into ih.
            i = (iq[jz - 1] >> (24 - q0));
            n += i;
            iq[jz - 1] -= i << (24 - q0);
            ih = iq[jz - 1] >> (23 - q0);
        } else if (q0 == 0) {
            ih = iq[jz - 1] >> 23;
        } else if (z >= 0.5) {
            ih = 2;
        }

        if (ih > 0) { // q > 0.5
            // A fraction of one half or more is replaced by 1 - q and n goes up by one, which
            // keeps the remainder within pi/4. A nonzero ih remembers this, so that the sign is
            // turned at the end.
            n += 1;
            int carry = 0;
            for (i = 0; i < jz; i++) { // compute 1 - q
                j = iq[i];
                if (carry == 0) {
                    // Works as a borrow: zero chunks at the low end stay zero, the first nonzero
                    // one is taken from 2^24 and those above it from 2^24 - 1. Chunks 0, 5, 7
                    // become 0, 0x1000000 - 5, 0xffffff - 7.
                    if (j != 0) {
                        carry = 1;
                        iq[i] = 0x1000000 - j;
                    }
                } else {
                    iq[i] = 0xffffff - j;
                }
            }
            if (q0 > 0) {
                // The complement has set the top q0 bits of this chunk, which belong to the
                // integer part already moved to n, so they are cleared.
                switch (q0) {
                case 1: iq[jz - 1] &= 0x7fffff; break;
                case 2: iq[jz - 1] &= 0x3fffff; break;
                default: break;
                }
            }
            if (ih == 2) {
                // Here part of the fraction is in z itself. If the lower chunks borrowed, one unit
                // of z's last place, 2^q0, has to come off too.
                z = one - z;
                if (carry != 0) {
                    z -= scalbn(one, q0);
                }
            }
        }

        // recompute with more terms when the fraction cancelled to zero
        if (z == zero) {
            // On the first pass jz equals jk, so this loop finds nothing and a zero z always
            // brings in more terms. Later passes stop as soon as one chunk from jk upwards is
            // nonzero.
            j = 0;
            for (i = jz - 1; i >= jk; i--) {
                j |= iq[i];
            }
            if (j == 0) {
                // Counts the terms to add: one, plus one for each leading zero chunk. If iq[3] is
                // 0 and iq[2] is not, k is 2 and jz grows from 4 to 6.
                for (k = 1; iq[jk - k] == 0; k++) {
                }
                for (i = jz + 1; i <= jz + k; i++) {
                    f[jx + i] = static_cast<double>(TWO_OVER_PI[jv + i]);
                    for (j = 0, fw = 0.0; j <= jx; j++) {
                        fw += x[j] * f[jx + i - j];
                    }
                    q[i] = fw;
                }
                jz += k;
                continue;
            }
        }
        break;
    }

    // chop off zero terms
    if (z == 0.0) {
        // Leading zero chunks carry no value; q0 drops by 24 with each, so that it remains the
        // exponent of iq[jz].
        jz -= 1;
        q0 -= 24;
        while (iq[jz] == 0) {
            jz--;
            q0 -= 24;
        }
    } else { // break z into 24-bit pieces if necessary
        // Back to an integer in units of 2^q0, so it can be stored as the top chunk, or as two
        // when it needs more than 24 bits.
        z = scalbn(z, -q0);
        if (z >= two24) {
            fw = static_cast<double>(static_cast<std::int32_t>(twon24 * z));
            iq[jz] = static_cast<std::int32_t>(z - two24 * fw);
            jz += 1;
            q0 += 24;
            iq[jz] = static_cast<std::int32_t>(fw);
        } else {
            iq[jz] = static_cast<std::int32_t>(z);
        }
    }

    // integer chunks to floating point
    fw = scalbn(one, q0);
    for (i = jz; i >= 0; i--) {
        q[i] = fw * static_cast<double>(iq[i]);
        fw *= twon24;
    }

    // PIO2[0..jp] * q[jz..0]
    for (i = jz; i >= 0; i--) {
        // Multiplies the fraction by pi/2, gathering products of equal weight; fq[0] holds the
        // largest, and later entries shrink.
        for (fw = 0.0, k = 0; k <= jp && k <= jz - i; k++) {
            fw += PIO2[k] * q[i + k];
        }
        fq[jz - i] = fw;
    }

    // compress fq[] into y[]
    fw = 0.0;
    // Summed from the smallest term up, so that the small ones still count.
    for (i = jz; i >= 0; i--) {
        fw += fq[i];
    }
    y[0] = (ih == 0) ? fw : -fw;
    // Subtracting the rounded sum from the same terms leaves what y[0] could not hold; that
    // becomes the tail y[1].
    fw = fq[0] - fw;
    for (i = 1; i <= jz; i++) {
        fw += fq[i];
    }
    y[1] = (ih == 0) ? fw : -fw;
    // Rounding up may have made n 8, which wraps to 0.
    return n & 7;
}

// x - n*pi/2 as y[0] + y[1]; returns n.
int rem_pio2(double x, double* y) {
    constexpr double zero = 0.00000000000000000000e+00;
    constexpr double half = 5.00000000000000000000e-01;
    constexpr double two24 = 1.67772160000000000000e+07;
    constexpr double invpio2 = 6.36619772367581382433e-01;
    // pio2_1, pio2_2 and pio2_3 are successive 33-bit pieces of pi/2, and each name ending in t is
    // the remainder after its piece. A multiple n of up to 20 bits times a piece fits in 53 bits,
    // so those products are exact.
    constexpr double pio2_1 = 1.57079632673412561417e+00;
    constexpr double pio2_1t = 6.07710050650619224932e-11;
    constexpr double pio2_2 = 6.07710050630396597660e-11;
    constexpr double pio2_2t = 2.02226624879595063154e-21;
    constexpr double pio2_3 = 2.02226624871116645580e-21;
    constexpr double pio2_3t = 8.47842766036889956997e-32;

    const std::int32_t hx = hi(x);
    const std::int32_t ix = hx & 0x7fffffff;
    double z;
    double w;
    double t;
    double r;
    double fn;

    if (ix <= 0x3fe921fb) { // |x| <= pi/4
        y[0] = x;
        y[1] = 0;
        return 0;
    }
    if (ix < 0x4002d97c) { // |x| < 3pi/4: n = +-1
        if (hx > 0) {
            z = x - pio2_1;
            // If x shares its high word with pi/2, the subtraction cancels so many leading bits
            // that the next piece of pi/2 is needed to fill them.
            if (ix != 0x3ff921fb) {
                y[0] = z - pio2_1t;
                y[1] = (z - y[0]) - pio2_1t;
            } else { // near pi/2: 33+33+53 bits of pi
                z -= pio2_2;
                y[0] = z - pio2_2t;
                y[1] = (z - y[0]) - pio2_2t;
            }
            return 1;
        }
        z = x + pio2_1;
        if (ix != 0x3ff921fb) {
            y[0] = z + pio2_1t;
            y[1] = (z - y[0]) + pio2_1t;
        } else {
            z += pio2_2;
            y[0] = z + pio2_2t;
            y[1] = (z - y[0]) + pio2_2t;
        }
        return -1;
    }
    if (ix <= 0x413921fb) { // |x| <= 2^19 * pi/2: medium size
        t = std::fabs(x);
        // Rounds to the nearest multiple of pi/2. For x = 10, 6.366 + 0.5 truncates to n = 6,
        // leaving about 0.5752.
        const int n = static_cast<int>(t * invpio2 + half);
        fn = static_cast<double>(n);
        r = t - fn * pio2_1;
        w = fn * pio2_1t; // first round good to 85 bits
        // n is at least 1 here because smaller arguments have returned, so n - 1 is a valid index.
        if (n < 32 && ix != NPIO2_HW[n - 1]) {
            y[0] = r - w; // no cancellation possible
        } else {
            const std::int32_t j = ix >> 20;
            y[0] = r - w;
            // i is the fall in exponent from x to y[0], that is, the number of leading bits
            // cancelled. Past 16 the first round is too coarse, past 49 the second is.
            std::int32_t i = j - ((hi(y[0]) >> 20) & 0x7ff);
            if (i > 16) { // second iteration, good to 118 bits
                t = r;
                w = fn * pio2_2;
                r = t - w;
                w = fn * pio2_2t - ((t - r) - w);
                y[0] = r - w;
                i = j - ((hi(y[0]) >> 20) & 0x7ff);
                if (i > 49) { // third iteration, 151 bits
                    t = r;
                    w = fn * pio2_3;
                    r = t - w;
                    w = fn * pio2_3t - ((t - r) - w);
                    y[0] = r - w;
                }
            }
        }
        // Recovers the part of r - w that rounding to y[0] dropped.
        y[1] = (r - y[0]) - w;
        // The work was done on |x|; negating both parts and n gives the reduction of a negative x.
        if (hx < 0) {
            y[0] = -y[0];
            y[1] = -y[1];
            return -n;
        }
        return n;
    }
    if (ix >= 0x7ff00000) { // inf or NaN
        y[0] = y[1] = x - x;
        return 0;
    }
    // z = scalbn(|x|, ilogb(x) - 23), split into 24-bit chunks
    const int e0 = (ix >> 20) - 1046;
    // Replaces the exponent so that z lies in [2^23, 2^24), and drops the sign because ix has
    // none. For x = 2^30, e0 is 7 and z is 2^23, giving chunks 8388608, 0, 0.
    z = from_words(ix - static_cast<std::int32_t>(static_cast<std::uint32_t>(e0) << 20), lo(x));
    double tx[3];
    for (int i = 0; i < 2; i++) {
        tx[i] = static_cast<double>(static_cast<std::int32_t>(z));
        z = (z - tx[i]) * two24;
    }
    tx[2] = z;
    int nx = 3;
    // Stops at tx[0] at the latest, which is at least 2^23.
    while (tx[nx - 1] == zero) {
        nx--;
    }
    const int n = kernel_rem_pio2(tx, y, e0, nx);
    if (hx < 0) {
        y[0] = -y[0];
        y[1] = -y[1];
        return -n;
    }
    return n;
}

// ---- arctangent ----

double atan(double x) {
    // Arctangents of 0.5, 1, 1.5 and infinity, with atanlo holding the bits that do not fit in
    // atanhi.
    constexpr double atanhi[] = {
        4.63647609000806093515e-01,
        7.85398163397448278999e-01,
        9.82793723247329054082e-01,
        1.57079632679489655800e+00,
    };
    constexpr double atanlo[] = {
        2.26987774529616870924e-17,
        3.06161699786838301793e-17,
        1.39033110312309984516e-17,
        6.12323399573676603587e-17,
    };
    constexpr double aT[] = {
        3.33333333333329318027e-01,  -1.99999999998764832476e-01, 1.42857142725034663711e-01,
        -1.11111104054623557880e-01, 9.09088713343650656196e-02,  -7.69187620504482999495e-02,
        6.66107313738753120669e-02,  -5.83357013379057348645e-02, 4.97687799461593236017e-02,
        -3.65315727442169155270e-02, 1.62858201153657823623e-02,
    };
    constexpr double one = 1.0;
    constexpr double huge = 1.0e300;

    const std::int32_t hx = hi(x);
    const std::int32_t ix = hx & 0x7fffffff;
    int id;
    if (ix >= 0x44100000) { // |x| >= 2^66
        if (ix > 0x7ff00000 || (ix == 0x7ff00000 && lo(x) != 0)) {
            return x + x; // NaN
        }
        if (hx > 0) {
            return atanhi[3] + atanlo[3];
        }
        return -atanhi[3] - atanlo[3];
    }
    if (ix < 0x3fdc0000) {     // |x| < 0.4375
        if (ix < 0x3e200000) { // |x| < 2^-29
            // Holds for every x that gets here; the cubic term is too small to alter x.
            if (huge + x > one) {
                return x;
            }
        }
        id = -1;
    } else {
        // The sign is put back from hx at the return.
        x = std::fabs(x);
        // Each range uses atan(x) = atan(c) + atan((x - c) / (1 + c*x)) with c = 0.5, 1, 1.5 or
        // infinity, so the polynomial sees a small argument. For x = 2, id is 2 and x becomes 0.5
        // / 4 = 0.125; 0.98279 + 0.12435 gives 1.10715.
        if (ix < 0x3ff30000) {     // |x| < 1.1875
            if (ix < 0x3fe60000) { // 7/16 <= |x| < 11/16
                id = 0;
                x = (2.0 * x - one) / (2.0 + x);
            } else { // 11/16 <= |x| < 19/16
                id = 1;
                x = (x - one) / (x + one);
            }
        } else {
            if (ix < 0x40038000) { // |x| < 2.4375
                id = 2;
                x = (x - 1.5) / (one + 1.5 * x);
            } else { // 2.4375 <= |x| < 2^66
                id = 3;
                x = -1.0 / x;
            }
        }
    }
    double z = x * x;
    double w = z * z;
    // odd and even halves of the polynomial
    double s1 = z * (aT[0] + w * (aT[2] + w * (aT[4] + w * (aT[6] + w * (aT[8] + w * aT[10])))));
    double s2 = w * (aT[1] + w * (aT[3] + w * (aT[5] + w * (aT[7] + w * aT[9]))));
    if (id < 0) {
        return x - x * (s1 + s2);
    }
    // The low part joins the small correction before the large constant is added; added to atanhi
    // alone it would be rounded away.
    z = atanhi[id] - ((x * (s1 + s2) - atanlo[id]) - x);
    return (hx < 0) ? -z : z;
}

} // namespace

double sin(double x) {
    const std::int32_t ix = hi(x) & 0x7fffffff;
    if (ix <= 0x3fe921fb) {
        return kernel_sin(x, 0.0, 0);
    }
    if (ix >= 0x7ff00000) {
        return x - x; // NaN
    }
    double y[2];
    const int n = rem_pio2(x, y);
    // The low two bits also work for negative n: sin(-2) has n = -1, and -1 & 3 is 3, so the
    // result is -cos(-2 + pi/2), about -0.9093.
    switch (n & 3) {
    case 0: return kernel_sin(y[0], y[1], 1);
    case 1: return kernel_cos(y[0], y[1]);
    case 2: return -kernel_sin(y[0], y[1], 1);
    default: return -kernel_cos(y[0], y[1]);
    }
}

double cos(double x) {
    const std::int32_t ix = hi(x) & 0x7fffffff;
    if (ix <= 0x3fe921fb) {
        return kernel_cos(x, 0.0);
    }
    if (ix >= 0x7ff00000) {
        return x - x; // NaN
    }
    double y[2];
    const int n = rem_pio2(x, y);
    // Same quadrants as in sin, moved on by one, as cos(a) is sin(a + pi/2).
    switch (n & 3) {
    case 0: return kernel_cos(y[0], y[1]);
    case 1: return -kernel_sin(y[0], y[1], 1);
    case 2: return -kernel_cos(y[0], y[1]);
    default: return kernel_sin(y[0], y[1], 1);
    }
}

double atan2(double y, double x) {
    constexpr double tiny = 1.0e-300;
    constexpr double zero = 0.0;
    constexpr double pi_o_4 = 7.8539816339744827900E-01;
    constexpr double pi_o_2 = 1.5707963267948965580E+00;
    constexpr double pi = 3.1415926535897931160E+00;
    constexpr double pi_lo = 1.2246467991473531772E-16;

    const std::int32_t hx = hi(x);
    const std::int32_t ix = hx & 0x7fffffff;
    const std::uint32_t lx = lo(x);
    const std::int32_t hy = hi(y);
    const std::int32_t iy = hy & 0x7fffffff;
    const std::uint32_t ly = lo(y);

    // NaN in either argument
    if ((static_cast<std::uint32_t>(ix) | ((lx | (0u - lx)) >> 31)) > 0x7ff00000u ||
        (static_cast<std::uint32_t>(iy) | ((ly | (0u - ly)) >> 31)) > 0x7ff00000u) {
        // The test folds a nonzero low word into one bit, so infinity gives exactly 0x7ff00000 and
        // goes on, while NaN exceeds it.
        return x + y;
    }
    if (((static_cast<std::uint32_t>(hx) - 0x3ff00000u) | lx) == 0) { // x = 1.0
        return atan(y);
    }
    // m is 0 for both positive, 1 for y negative, 2 for x negative and 3 for both; the sign bits
    // of zeros count too.
    const int m = ((hy >> 31) & 1) | ((hx >> 30) & 2); // 2*sign(x) + sign(y)

    // Comes before the x = 0 test, so that two zeros end here and no 0/0 is formed. For positive
    // x, y itself is returned and keeps its sign.
    if ((static_cast<std::uint32_t>(iy) | ly) == 0) { // y = 0
        switch (m) {
        case 0:
        case 1: return y;
        case 2: return pi + tiny;
        default: return -pi - tiny;
        }
    }
    if ((static_cast<std::uint32_t>(ix) | lx) == 0) { // x = 0
        return (hy < 0) ? -pi_o_2 - tiny : pi_o_2 + tiny;
    }
    if (ix == 0x7ff00000) { // x infinite
        if (iy == 0x7ff00000) {
            switch (m) {
            case 0: return pi_o_4 + tiny;
            case 1: return -pi_o_4 - tiny;
            case 2: return 3.0 * pi_o_4 + tiny;
            default: return -3.0 * pi_o_4 - tiny;
            }
        }
        switch (m) {
        case 0: return zero;
        case 1: return -zero;
        case 2: return pi + tiny;
        default: return -pi - tiny;
        }
    }
    if (iy == 0x7ff00000) { // y infinite
        return (hy < 0) ? -pi_o_2 - tiny : pi_o_2 + tiny;
    }

    double z;
    // Roughly the difference of the binary exponents of y and x. Beyond 60 either way the quotient
    // cannot affect the rounded angle, except for a small ratio with positive x, which is still
    // divided because it is the answer.
    const std::int32_t k = (iy - ix) >> 20;
    if (k > 60) { // |y/x| > 2^60
        z = pi_o_2 + 0.5 * pi_lo;
    } else if (hx < 0 && k < -60) { // |y|/x < -2^60
        z = 0.0;
    } else {
        z = atan(std::fabs(y / x));
    }
    switch (m) {
    case 0: return z;
    case 1: return with_hi(z, hi(z) ^ static_cast<std::int32_t>(0x80000000u));
    // pi_lo is what the double pi lacks of the true value. atan2(1, -1) has z = pi/4 and returns
    // 3*pi/4.
    case 2: return pi - (z - pi_lo);
    default: return (z - pi_lo) - pi;
    }
}

// The unqualified names here and in angle() find this namespace's own functions rather than those
// of <cmath>.
V2 V2::of_angle(double a) {
    return V2{cos(a), sin(a)};
}

// Lies between -pi and pi; the vector (0, 0) gives 0.
double V2::angle() const {
    return atan2(y, x);
}

} // namespace pool_core::geom
