// Writes every sound of the game from code: the effects and ambience loops into <out>/ and the music
// playlist into <out>/music/, all as mono Ogg Vorbis. Nothing is recorded; every sound is built from
// oscillators, filtered noise and envelopes with a fixed seed, so a run writes the same files again.
//
//   build/wildmere_make_sounds assets/audio
//
// Loops are made seamless by building them from periodic material: noise that repeats every loop,
// events written with wrap-around, and modulations with a whole number of cycles per loop. The
// filters run over two periods and the second is kept, so their state at the seam matches too.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// Sound generators, filters and encoder share this mono rate, so a buffer index divided by it is a
// time in seconds. Each make function mixes small voices into a Buffer and scales the result with
// normalize(), and main() hands that to writeOgg(). Nothing above 11025 Hz, half the rate, can be
// represented. Noise is drawn once per sample, so another rate changes the random sequence as well
// as the sound.
constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;
using Buffer = std::vector<float>;

// ----------------------------------------------------------------------------- random and filters

struct Rng {
    uint64_t s;
    // The xorshift in next() would stay at zero for ever from a zero state; the added 1 makes seed
    // 0 start at 1. The multiplier is odd, so different seeds keep different states, and
    // consecutive seeds such as main() hands out start far apart.
    explicit Rng(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint64_t next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return s;
    }
    // The shift leaves 53 bits, as many as a double holds exactly, and the factor is 2 to the
    // power of -53. The largest result is therefore just below 1, which pick() relies on.
    double uni() { return (next() >> 11) * (1.0 / 9007199254740992.0); } // [0, 1)
    double range(double a, double b) { return a + (b - a) * uni(); }
    double noise() { return uni() * 2.0 - 1.0; }
    // Gives 0 to n - 1, so it can index an array of n entries directly: with n = 5, a draw of 0.99
    // gives 4.95 and is cut to 4.
    int pick(int n) { return static_cast<int>(uni() * n); }
};

// The usual second-order sections (bandpass with constant peak gain, low- and highpass).
struct Biquad {
    // The default coefficients pass the input through unchanged. z1 and z2 carry the filter's
    // memory from one sample to the next, so one Biquad serves one signal, fed in order.
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
    // Only the first letter of kind counts: b is bandpass, l is lowpass and anything else is
    // highpass. The frequency is held between 10 Hz and 9922.5 Hz (0.45 of the rate), short of the
    // half rate where the formulas degenerate. q is a divisor and must not be zero.
    static Biquad make(const char* kind, double freq, double q) {
        const double w = 2.0 * kPi * std::clamp(freq, 10.0, kRate * 0.45) / kRate;
        const double alpha = std::sin(w) / (2.0 * q), c = std::cos(w), a0 = 1.0 + alpha;
        Biquad f;
        if (kind[0] == 'b') {
            f.b0 = alpha / a0, f.b1 = 0, f.b2 = -alpha / a0;
        } else if (kind[0] == 'l') {
            f.b0 = (1 - c) / 2 / a0, f.b1 = (1 - c) / a0, f.b2 = (1 - c) / 2 / a0;
        } else {
            f.b0 = (1 + c) / 2 / a0, f.b1 = -(1 + c) / a0, f.b2 = (1 + c) / 2 / a0;
        }
        f.a1 = -2 * c / a0, f.a2 = (1 - alpha) / a0;
        return f;
    }
    // Takes new coefficients but keeps the running state. Assigning a fresh make() would reset z1
    // and z2 to zero and put a jump in the output at each change, and makeWindLoop() changes the
    // tuning every 64 samples.
    void retune(const char* kind, double freq, double q) {
        Biquad n = make(kind, freq, q);
        n.z1 = z1, n.z2 = z2;
        *this = n;
    }
    double run(double x) {
        const double y = b0 * x + z1;
        // The order matters: z1 needs the z2 of the previous sample, so z2 may only be overwritten
        // afterwards.
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The filter starts from silence, so the first output samples contain its settling. A one-shot
// sound can live with that; a loop would have a seam there, which is why loop beds are filtered
// inside periodic().
Buffer filtered(const Buffer& in, const char* kind, double freq, double q) {
    Biquad f = Biquad::make(kind, freq, q);
    Buffer out(in.size());
    for (size_t i = 0; i < in.size(); ++i)
        out[i] = static_cast<float>(f.run(in[i]));
    return out;
}

// Takes n draws from rng, so changing the length of one sound also changes whatever its maker
// draws afterwards.
Buffer whiteNoise(size_t n, Rng& rng) {
    Buffer b(n);
    for (float& v : b)
        v = static_cast<float>(rng.noise());
    return b;
}

// Brown-ish noise: integrated white noise with a leak, for rumbles.
Buffer brownNoise(size_t n, Rng& rng) {
    Buffer b(n);
    double y = 0;
    for (float& v : b) {
        // The leak keeps the sum from drifting away: the value stays within 0.1 / 0.005 = 20
        // either way. That is still far above 1, so the callers normalize the filtered result
        // before mixing it.
        y = y * 0.995 + rng.noise() * 0.1;
        v = static_cast<float>(y);
    }
    return b;
}

// Cuts towards zero: 0.0005 s is 11.025 samples and gives 11. The time must not be negative, since
// the result is unsigned; callers that jitter a start time add an offset for this.
size_t samples(double seconds) {
    return static_cast<size_t>(seconds * kRate);
}

// Mixes src into dst without clearing what is there. With wrap, samples past the end continue at
// the beginning: a 0.03 s drop at 5.99 s of a 6 s loop has its last 0.02 s at the loop's start.
// Without wrap that tail is dropped. Wrapping needs a non-empty dst, because its size is the
// divisor.
void addAt(Buffer& dst, const Buffer& src, double startSeconds, double gain, bool wrap) {
    const size_t start = samples(startSeconds);
    for (size_t i = 0; i < src.size(); ++i) {
        size_t j = start + i;
        if (wrap)
            j %= dst.size();
        else if (j >= dst.size())
            break;
        dst[j] += static_cast<float>(src[i] * gain);
    }
}

// Scales so that the largest sample, of either sign, equals peak. Gains used before this call
// therefore matter only relative to one another. A silent or empty buffer is returned as it is,
// which avoids dividing by zero.
void normalize(Buffer& b, double peak) {
    double m = 0;
    for (float v : b)
        m = std::max(m, static_cast<double>(std::fabs(v)));
    if (m <= 0) return;
    for (float& v : b)
        v = static_cast<float>(v * peak / m);
}

// Linear ramps that make the very first and very last sample zero. Each ramp is cut to the
// buffer's length, and where the two overlap both apply. This is for one-shot sounds: on a loop it
// would make a dip at every repeat. Makers call it before normalize(), so the fade cannot leave
// the peak below its target.
void fadeEnds(Buffer& b, double inSeconds, double outSeconds) {
    const size_t in = std::min(b.size(), samples(inSeconds)), out = std::min(b.size(), samples(outSeconds));
    for (size_t i = 0; i < in; ++i)
        b[i] *= static_cast<float>(i) / in;
    for (size_t i = 0; i < out; ++i)
        b[b.size() - 1 - i] *= static_cast<float>(i) / out;
}

// Runs a processing chain over two periods of periodic material and keeps the second, so the
// filter state at the loop seam is the settled one.
Buffer periodic(const Buffer& onePeriod, const std::function<Buffer(const Buffer&)>& chain) {
    // The chain receives 2n samples and must return as many, since the first n are thrown away and
    // the rest is the result. A chain that depends on the position in the loop has to reduce its
    // index modulo n, as makeWindLoop() does.
    Buffer twice(onePeriod);
    twice.insert(twice.end(), onePeriod.begin(), onePeriod.end());
    Buffer done = chain(twice);
    return Buffer(done.begin() + static_cast<long>(onePeriod.size()), done.end());
}

// ----------------------------------------------------------------------------- small voices

// A struck tone: partials with their own decays (wood, bells, plucks).
Buffer struck(double freq, double seconds, const std::vector<std::pair<double, double>>& partials,
              double decay) {
    Buffer b(samples(seconds));
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double v = 0;
        int k = 0;
        for (const auto& [ratio, amp] : partials) {
            // Each later partial dies faster, by its place in the list and not by its ratio: with
            // decay 5, the first falls at 5 per second and the second at 8. Partials should
            // therefore be listed from the fundamental upwards.
            v += amp * std::sin(2 * kPi * freq * ratio * t) * std::exp(-t * decay * (1.0 + 0.6 * k));
            ++k;
        }
        // A short attack, and a release over the last 30 ms so a cut tail does not click.
        const double edges = std::min(1.0, t / 0.002) * std::min(1.0, (seconds - t) / 0.03);
        b[i] = static_cast<float>(v * edges);
    }
    return b;
}

// The envelope is applied after the filter, so it also shapes the filter's settling. Nothing
// forces the end to zero, so length and decay have to be chosen together: a 0.03 s burst with
// decay 180 has fallen to exp(-5.4), about 0.005, when it stops.
Buffer noiseBurst(double seconds, double attack, double decay, const char* kind, double freq, double q,
                  Rng& rng) {
    Buffer b = filtered(whiteNoise(samples(seconds), rng), kind, freq, q);
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        b[i] *= static_cast<float>(std::min(1.0, t / attack) * std::exp(-t * decay));
    }
    return b;
}

// A gliding sine with a pitch curve given per second of the sound (birdsong, howls).
Buffer glide(double seconds, const std::function<double(double)>& pitch,
             const std::function<double(double)>& amp,
             const std::vector<std::pair<double, double>>& harmonics) {
    Buffer b(samples(seconds));
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The phase is summed up sample by sample instead of computed as pitch times t. With a
        // moving pitch the product would give wrong frequencies and jumps; the sum stays
        // continuous, and the harmonics, being multiples of the same phase, stay locked to it.
        phase += 2 * kPi * pitch(t) / kRate;
        double v = 0;
        for (const auto& [h, a] : harmonics)
            v += a * std::sin(phase * h);
        b[i] = static_cast<float>(v * amp(t));
    }
    return b;
}

// ----------------------------------------------------------------------------- effects

Buffer makeTree(Rng& rng) {
    // Creak of the giving trunk, then the crash of the crown and a settling rustle.
    Buffer out(samples(3.4));
    Buffer creak = glide(
        1.3, [](double t) { return 70 + 25 * t + 6 * std::sin(2 * kPi * 9 * t); },
        [](double t) { return std::min(1.0, t / 0.3) * (0.6 + 0.4 * std::sin(2 * kPi * 13 * t)); },
        {{1, 0.5}, {2, 0.35}, {3, 0.3}, {5, 0.2}, {7, 0.12}});
    creak = filtered(creak, "b", 420, 1.2);
    addAt(out, creak, 0.0, 1.0, false);
    // The thud starts at 1.25 s, while the creak runs to 1.3 s. The creak's envelope has no
    // release, so its cut end lies under the crash; moving the crash later would expose it.
    addAt(out, noiseBurst(0.8, 0.004, 5.0, "l", 180, 0.7, rng), 1.25, 3.0, false);
    addAt(out, struck(55, 0.9, {{1, 1.0}, {1.5, 0.4}}, 5.0), 1.25, 0.8, false);
    addAt(out, noiseBurst(2.0, 0.02, 1.8, "b", 2600, 0.6, rng), 1.27, 0.9, false);
    for (int i = 0; i < 14; ++i)
        addAt(out, noiseBurst(0.12, 0.002, 30, "b", rng.range(900, 2500), 2.0, rng), 1.35 + rng.range(0, 1.4),
              rng.range(0.2, 0.6), false);
    fadeEnds(out, 0.01, 0.4);
    normalize(out, 0.85);
    return out;
}

Buffer makeRain(Rng& rng) {
    const size_t n = samples(6.0);
    Buffer drops(n);
    // 900 drops of 0.03 s over 6 s means that four or five sound at any moment on average. Each is
    // filtered on its own from silence and wrapped, so the drops need no pass through periodic(),
    // unlike the continuous bed below.
    for (int i = 0; i < 900; ++i) {
        Buffer d = noiseBurst(0.03, 0.0005, 180, "b", rng.range(2500, 6500), 3.0, rng);
        addAt(drops, d, rng.range(0, 6.0), rng.range(0.05, 0.35), true);
    }
    Buffer bed = whiteNoise(n, rng);
    Buffer out =
        periodic(bed, [](const Buffer& x) { return filtered(filtered(x, "l", 3800, 0.7), "h", 400, 0.7); });
    for (size_t i = 0; i < n; ++i)
        out[i] = out[i] * 0.35f + drops[i];
    normalize(out, 0.7);
    return out;
}

Buffer makeBird(Rng& rng) {
    const size_t n = samples(8.0);
    Buffer out(n);
    double t = 0.2;
    // A call may start just before 7.6 s and wrap. The longest, a trill of eight chirps, lasts
    // 0.585 s and so ends before 8.185 s, which is 0.185 s into the loop and still ahead of the
    // first call at 0.2 s. Longer calls or a later limit would make the two overlap.
    while (t < 7.6) {
        const int kind = rng.pick(3);
        const double base = rng.range(2800, 4200);
        if (kind == 0) { // a quick trill of short chirps
            const int count = 4 + rng.pick(5);
            for (int k = 0; k < count; ++k) {
                Buffer c = glide(
                    0.06, [base](double s) { return base + 9000 * s; },
                    [](double s) { return std::sin(kPi * s / 0.06); }, {{1, 1.0}, {2, 0.15}});
                addAt(out, c, t + k * 0.075, 0.5, true);
            }
            t += count * 0.075;
        } else if (kind == 1) { // a falling whistle
            Buffer c = glide(
                0.35, [base](double s) { return base + 1200 - 3000 * s; },
                [](double s) { return std::pow(std::sin(kPi * s / 0.35), 2.0); }, {{1, 1.0}, {2, 0.1}});
            addAt(out, c, t, 0.45, true);
            t += 0.35;
        } else { // two-note call
            for (int k = 0; k < 2; ++k) {
                // The second note lies about three semitones lower, as 2 to the power of -3/12 is
                // 0.841: a base of 3000 Hz is answered by 2520 Hz.
                const double f = base * (k == 0 ? 1.0 : 0.84);
                Buffer c = glide(
                    0.14, [f](double s) { return f + 400 * std::sin(2 * kPi * 30 * s); },
                    [](double s) { return std::sin(kPi * s / 0.14); }, {{1, 1.0}});
                addAt(out, c, t + k * 0.18, 0.4, true);
            }
            t += 0.36;
        }
        t += rng.range(0.4, 1.3);
    }
    // A far, soft second bird.
    for (double s = 0.9; s < 7.8; s += rng.range(1.4, 2.4)) {
        const double f = rng.range(2000, 2600);
        Buffer c = glide(
            0.22, [f](double u) { return f + 500 * u; }, [](double u) { return std::sin(kPi * u / 0.22); },
            {{1, 1.0}});
        addAt(out, c, s, 0.15, true);
    }
    normalize(out, 0.7);
    return out;
}

Buffer makeWindLoop(Rng& rng, double seconds, double lowCut, double highCut, int gusts, double level) {
    const size_t n = samples(seconds);
    Buffer bed = whiteNoise(n, rng);
    const double phase = rng.range(0, 2 * kPi);
    Buffer out = periodic(bed, [&](const Buffer& x) {
        Buffer y(x.size());
        Biquad f = Biquad::make("b", lowCut, 0.8);
        for (size_t i = 0; i < x.size(); ++i) {
            // periodic() passes two periods, so the index is reduced modulo n to make the second
            // run through the same swell as the first.
            const double u = static_cast<double>(i % n) / n;
            const double swell = 0.5 + 0.5 * std::sin(2 * kPi * gusts * u + phase);
            // Retuning costs a sine and a cosine, so it is done once in 64 samples, about every 3
            // ms, which is fine enough for a swell lasting seconds.
            if (i % 64 == 0) f.retune("b", lowCut + (highCut - lowCut) * swell, 0.9);
            y[i] = static_cast<float>(f.run(x[i]) * (0.35 + 0.65 * swell));
        }
        return y;
    });
    normalize(out, level);
    return out;
}

Buffer makeSnow(Rng& rng) {
    // Falling snow is heard as a hushed, slowly gusting wind.
    return makeWindLoop(rng, 8.0, 250, 900, 2, 0.6);
}

Buffer makeWalking(Rng& rng) {
    const size_t n = samples(4.0);
    Buffer out(n);
    for (int k = 0; k < 8; ++k) {
        // Eight steps half a second apart fill the 4 s loop exactly, so the pace carries on over
        // the seam. The 0.05 s offset outweighs the jitter of 0.03 s and keeps the first step's
        // start from becoming negative.
        const double t = k * 0.5 + rng.range(-0.03, 0.03) + 0.05;
        addAt(out, noiseBurst(0.18, 0.004, 22, "b", rng.range(900, 1600), 0.9, rng), t, 0.8, true);
        addAt(out, noiseBurst(0.10, 0.002, 40, "l", 220, 0.8, rng), t, 1.2, true);
        for (int j = 0; j < 4; ++j)
            addAt(out, noiseBurst(0.03, 0.001, 120, "b", rng.range(2500, 5000), 2.5, rng),
                  t + rng.range(0.0, 0.12), 0.25, true);
    }
    normalize(out, 0.7);
    return out;
}

Buffer makeFire(Rng& rng, bool intense) {
    const size_t n = samples(6.0);
    Buffer rumble = periodic(brownNoise(n, rng),
                             [&](const Buffer& x) { return filtered(x, "l", intense ? 400 : 250, 0.7); });
    Buffer hiss = periodic(whiteNoise(n, rng), [](const Buffer& x) { return filtered(x, "h", 3000, 0.7); });
    Buffer out(n);
    // Both layers are brought to the same peak first, so the factors below are their real
    // proportions. The raw level of the rumble depends on the noise and on the cutoff, which
    // differs between the two fires.
    normalize(rumble, 1.0);
    normalize(hiss, 1.0);
    for (size_t i = 0; i < n; ++i)
        out[i] = rumble[i] * (intense ? 0.6f : 0.35f) + hiss[i] * (intense ? 0.08f : 0.05f);
    const int pops = intense ? 260 : 90;
    for (int i = 0; i < pops; ++i)
        addAt(out, noiseBurst(0.04, 0.0003, rng.range(60, 200), "b", rng.range(1200, 5000), 1.5, rng),
              rng.range(0, 6.0), rng.range(0.2, intense ? 1.0 : 0.8), true);
    normalize(out, intense ? 0.8 : 0.7);
    return out;
}

Buffer makeChewing(Rng& rng) {
    Buffer out(samples(0.9));
    for (int k = 0; k < 5; ++k) {
        // The offset of 0.02 s equals the largest backward jitter, so the first bite cannot start
        // before zero.
        const double t = 0.02 + k * 0.17 + rng.range(-0.02, 0.02);
        addAt(out, noiseBurst(0.11, 0.006, 35, "b", rng.range(1500, 2600), 1.5, rng), t, 1.0, false);
        addAt(out, noiseBurst(0.06, 0.002, 60, "l", 300, 0.8, rng), t, 0.7, false);
    }
    fadeEnds(out, 0.005, 0.05);
    normalize(out, 0.8);
    return out;
}

Buffer makeFishEating(Rng& rng) {
    Buffer out(samples(0.6));
    Buffer gulp = glide(
        0.18, [](double t) { return 900 - 3000 * t; }, [](double t) { return std::sin(kPi * t / 0.18); },
        {{1, 1.0}, {2, 0.2}});
    addAt(out, gulp, 0.0, 0.8, false);
    addAt(out, noiseBurst(0.35, 0.003, 12, "b", 1800, 0.8, rng), 0.05, 0.7, false);
    for (int k = 0; k < 6; ++k)
        addAt(out, struck(rng.range(1200, 2400), 0.08, {{1, 1.0}}, 60), 0.1 + rng.range(0, 0.3), 0.3, false);
    fadeEnds(out, 0.003, 0.08);
    normalize(out, 0.8);
    return out;
}

Buffer makeCelebration(Rng& rng) {
    // A rising major arpeggio on bells with a sparkle above it.
    Buffer out(samples(2.6));
    const double notes[] = {523.25, 659.25, 783.99, 1046.5, 1318.5};
    // The bells enter 0.11 s apart but each rings for 1.8 s, so they pile up into a chord. The
    // last one ends at 2.24 s, inside the buffer of 2.6 s.
    for (int k = 0; k < 5; ++k)
        addAt(out, struck(notes[k], 1.8, {{1, 1.0}, {2.0, 0.4}, {3.0, 0.2}, {4.2, 0.1}}, 2.5), k * 0.11, 0.5,
              false);
    for (int k = 0; k < 20; ++k)
        addAt(out, struck(rng.range(2500, 4500), 0.3, {{1, 1.0}}, 14), 0.5 + rng.range(0, 1.2), 0.08, false);
    fadeEnds(out, 0.002, 0.5);
    normalize(out, 0.8);
    return out;
}

Buffer makeDigging(Rng& rng) {
    const size_t n = samples(3.0);
    Buffer out(n);
    for (int k = 0; k < 6; ++k) {
        // Six strokes at 0.5 s fill the loop of 3 s. The falling crumbs of the last stroke can
        // reach past its end, so they are written with wrap.
        const double t = k * 0.5 + rng.range(0, 0.05);
        addAt(out, noiseBurst(0.22, 0.03, 12, "b", rng.range(500, 900), 1.2, rng), t, 1.0, true);
        for (int j = 0; j < 10; ++j)
            addAt(out, noiseBurst(0.025, 0.001, 150, "b", rng.range(1500, 3500), 2.0, rng),
                  t + 0.2 + rng.range(0, 0.25), 0.3, true);
    }
    normalize(out, 0.7);
    return out;
}

Buffer makeBee(Rng& rng) {
    // Wing buzz: a bright sawtooth whose pitch and level wander with whole cycles per loop.
    const double seconds = 4.0, f0 = 220.0;
    Buffer raw(samples(seconds));
    double phase = 0, phase2 = 0;
    for (size_t i = 0; i < raw.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Phases here count cycles, not radians as in glide(), so the fractional part is the
        // position within one sawtooth. The second voice runs one percent sharp, 222.2 against 220
        // Hz, and beats with the first about twice a second.
        phase += (f0 + 6 * std::sin(2 * kPi * 1.5 * t)) / kRate;
        phase2 += (f0 * 1.01 + 5 * std::sin(2 * kPi * 1.0 * t)) / kRate;
        const double saw =
            2 * (phase - std::floor(phase)) - 1 + 0.7 * (2 * (phase2 - std::floor(phase2)) - 1);
        raw[i] = static_cast<float>(saw * (0.7 + 0.3 * std::sin(2 * kPi * 2.0 * t)));
    }
    Buffer out =
        periodic(raw, [](const Buffer& x) { return filtered(filtered(x, "b", 900, 0.9), "l", 3000, 0.7); });
    (void)rng;
    normalize(out, 0.6);
    return out;
}

Buffer makeBarkBeetle(Rng& rng) {
    const size_t n = samples(5.0);
    Buffer out(n);
    for (int i = 0; i < 1400; ++i)
        addAt(out, noiseBurst(0.012, 0.0003, 500, "b", rng.range(3000, 7000), 3.0, rng), rng.range(0, 5.0),
              rng.range(0.1, 0.6), true);
    Buffer creak = periodic(brownNoise(n, rng), [](const Buffer& x) { return filtered(x, "b", 320, 3.0); });
    // Sets the creak's level before mixing, so that it stays under clicks whose gains go up to
    // 0.6; the final normalize() only scales the sum.
    normalize(creak, 0.25);
    for (size_t i = 0; i < n; ++i)
        out[i] += creak[i];
    normalize(out, 0.6);
    return out;
}

Buffer makeWoodpecker(Rng& rng) {
    Buffer out(samples(1.3));
    double t = 0.01, gap = 0.06;
    for (int k = 0; k < 16; ++k) {
        const double level = 1.0 - 0.035 * k;
        addAt(out, struck(1150 + rng.range(-30, 30), 0.05, {{1, 1.0}, {2.3, 0.5}}, 90), t, level * 0.7,
              false);
        addAt(out, noiseBurst(0.01, 0.0002, 600, "h", 2000, 0.7, rng), t, level * 0.5, false);
        addAt(out, struck(260, 0.07, {{1, 1.0}}, 60), t, level * 0.5, false);
        // The strokes speed up: each gap is 1.5 percent shorter than the one before, from 60 ms
        // down to about 48 ms. The sixteenth stroke falls near 0.82 s at a level of 0.475, which
        // leaves room in the 1.3 s buffer.
        t += gap;
        gap *= 0.985;
    }
    fadeEnds(out, 0.001, 0.1);
    normalize(out, 0.8);
    return out;
}

Buffer makeAttack(Rng& rng) {
    Buffer out(samples(0.7));
    Buffer growl(samples(0.55));
    double phase = 0;
    for (size_t i = 0; i < growl.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Noise added to the pitch itself roughens the growl. The frequency moves between 30 and
        // 160 Hz, so it stays positive and the sawtooth never runs backwards.
        phase += (95 + 40 * std::sin(2 * kPi * 3 * t) + 25 * rng.noise()) / kRate;
        const double saw = 2 * (phase - std::floor(phase)) - 1;
        growl[i] = static_cast<float>((saw + 0.4 * rng.noise()) * std::min(1.0, t / 0.02) * std::exp(-t * 4));
    }
    growl = filtered(growl, "b", 700, 0.8);
    addAt(out, growl, 0.0, 1.0, false);
    addAt(out, noiseBurst(0.08, 0.001, 50, "b", 2200, 1.0, rng), 0.32, 0.8, false);
    fadeEnds(out, 0.002, 0.1);
    normalize(out, 0.85);
    return out;
}

Buffer makeWolfHowl(int n, Rng& rng) {
    // Rise, a long held note with vibrato, and a falling end; each slot has its own contour.
    const double base = 330 + 40 * n, top = base * (1.45 + 0.07 * n), length = 3.0 + 0.4 * n;
    const double rise = 0.45 + 0.1 * n, fallStart = length - 0.8;
    Buffer howl = glide(
        length,
        [=](double t) {
            // The three pieces meet without a jump: the rise ends at top, the hold stays there,
            // and the fall starts from top and ends at 0.8 of base. For n = 1 that is 370 Hz up to
            // about 562 Hz at 0.55 s, held until 2.6 s, then down to 296 Hz at 3.4 s.
            double f = t < rise ? base + (top - base) * std::sin(0.5 * kPi * t / rise)
                                : (t < fallStart ? top : top - (top - base * 0.8) * (t - fallStart) / 0.8);
            return f * (1 + 0.012 * std::sin(2 * kPi * 5.5 * t));
        },
        [=](double t) { return std::min(1.0, t / 0.25) * std::min(1.0, (length - t) / 0.6); },
        {{1, 1.0}, {2, 0.35}, {3, 0.12}, {4, 0.05}});
    Buffer breath = noiseBurst(length, 0.3, 0.2, "b", 1500, 1.0, rng);
    // Both buffers were made from the same length, so one index serves both.
    for (size_t i = 0; i < howl.size(); ++i)
        howl[i] += breath[i] * 0.04f;
    howl = filtered(howl, "l", 2500, 0.7);
    fadeEnds(howl, 0.01, 0.3);
    normalize(howl, 0.6);
    return howl;
}

Buffer makeBuild(int n, Rng& rng) {
    // A short wooden knock; the four differ in pitch and body.
    const double freqs[] = {520, 640, 760, 880};
    Buffer out(samples(0.28));
    // n counts from 1 and must not exceed 4, the size of the table: n = 2 picks 640 Hz.
    addAt(out, struck(freqs[n - 1], 0.28, {{1, 1.0}, {2.76, 0.35}, {5.4, 0.12}}, 28), 0.0, 0.8, false);
    addAt(out, noiseBurst(0.015, 0.0003, 300, "b", 3000, 1.0, rng), 0.0, 0.4, false);
    fadeEnds(out, 0.0005, 0.05);
    normalize(out, 0.8);
    return out;
}

Buffer makeLightning(int n, Rng& rng) {
    const double length = 4.5 + 0.7 * n;
    Buffer out(samples(length));
    addAt(out, noiseBurst(0.35, 0.001, 9, "h", 1200 + 300 * n, 0.7, rng), 0.0, 0.9, false);
    Buffer rumble = filtered(brownNoise(out.size(), rng), "l", 160 + 20 * n, 0.7);
    normalize(rumble, 1.0);
    std::vector<double> swells;
    for (int k = 0; k < 4 + n; ++k)
        swells.push_back(rng.range(0.1, length * 0.6));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double env = 0;
        for (double s : swells)
            env += std::exp(-std::pow((t - s) / 0.35, 2.0)) * 0.5;
        // The constant 0.6 keeps the rumble going between the swells, which each add a rounded
        // bump of up to 0.5. The last factor lets the whole die away, and swells are placed only
        // in the first 60 percent of the length.
        env = (env + 0.6) * std::min(1.0, t / 0.05) * std::exp(-t * 0.7);
        out[i] += static_cast<float>(rumble[i] * env);
    }
    fadeEnds(out, 0.001, 1.0);
    // The crack's sharp edge overshoots after encoding; this leaves room for it.
    normalize(out, 0.7);
    return out;
}

// ----------------------------------------------------------------------------- music

struct Track {
    // Also the name of the written file, without its extension, so it must be unique in the table.
    const char* name;
    int rootMidi;    // tonic of the key
    bool minor;      // natural minor instead of major
    double bpm;      // beats per minute
    // Taken modulo 5 to pick a row in makeMusic(); it must not be negative.
    int progression; // which chord progression
    int voice;       // melody instrument: 0 bell, 1 soft pluck, 2 flute-like
};

// Note 69 is 440 Hz and twelve steps double the frequency: 57 gives 220 Hz and 81 gives 880 Hz.
double midiToHz(double m) {
    return 440.0 * std::pow(2.0, (m - 69.0) / 12.0);
}

// Soft sustained chord voice: detuned sines with slow attack and release.
void addPad(Buffer& out, double start, double length, const std::vector<double>& midis, double level) {
    // The 2.5 s beyond the length are the release, so a chord rings on under the next one. What
    // passes the end of out is cut off.
    const size_t a = samples(start), n = samples(length + 2.5);
    for (double m : midis) {
        const double f = midiToHz(m);
        for (size_t i = 0; i < n && a + i < out.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double env = std::min(1.0, t / 1.2) * (t < length ? 1.0 : std::exp(-(t - length) * 3.0)) *
                               std::min(1.0, (length + 2.5 - t) / 0.05);
            // The second sine is 0.3 percent sharp, which gives a slow beat: at 220 Hz about two
            // in three seconds.
            const double v = std::sin(2 * kPi * f * t) + 0.5 * std::sin(2 * kPi * f * 1.003 * t + 1.0) +
                             0.15 * std::sin(2 * kPi * f * 2 * t);
            out[a + i] += static_cast<float>(v * env * level);
        }
    }
}

// length is the time the note is held; every voice rings on after it, so notes overlap a little.
// Any voice other than 0 and 1 takes the flute-like branch, the only one whose level is held
// instead of decaying from the start.
void addNote(Buffer& out, double start, double midi, double length, int voice, double level) {
    const double f = midiToHz(midi);
    Buffer note;
    if (voice == 0) {
        note = struck(f, length + 1.5, {{1, 1.0}, {2.0, 0.25}, {3.0, 0.08}}, 1.6);
    } else if (voice == 1) {
        note = struck(f, length + 1.0, {{1, 1.0}, {2.0, 0.45}, {3.0, 0.2}, {4.0, 0.1}}, 3.0);
    } else {
        note = glide(
            length + 0.3, [f](double t) { return f * (1 + 0.004 * std::sin(2 * kPi * 5 * t)); },
            [length](double t) {
                return std::min(1.0, t / 0.12) * std::min(1.0, std::max(0.0, (length + 0.3 - t) / 0.3));
            },
            {{1, 1.0}, {2, 0.12}, {3, 0.05}});
    }
    addAt(out, note, start, level, false);
}

Buffer makeMusic(const Track& track, Rng& rng) {
    static const int kMajor[] = {0, 2, 4, 5, 7, 9, 11};
    static const int kMinor[] = {0, 2, 3, 5, 7, 8, 10};
    // Chords as scale degrees counted from 0, one per bar and repeated every four bars. In a major
    // key the first row is I, vi, IV, V. The modulus below has to match the number of rows.
    static const int kProgressions[][4] = {
        {0, 5, 3, 4}, {0, 3, 0, 4}, {0, 4, 5, 3}, {5, 3, 0, 4}, {0, 2, 3, 4}};
    const int* scale = track.minor ? kMinor : kMajor;
    const int* prog = kProgressions[track.progression % 5];
    const double beat = 60.0 / track.bpm, bar = beat * 4;
    // Gives at least 64 s of whole bars plus one more. At 72 beats per minute a bar lasts 3.33 s,
    // so 19.2 is rounded up to 20 and the piece has 21 bars, or 70 s; the 3 s added below hold the
    // final chord.
    const int bars = static_cast<int>(std::ceil(64.0 / bar)) + 1;
    const double length = bars * bar + 3.0;
    Buffer out(samples(length));
    auto degreeToMidi = [&](int degree, int octave) {
        // Brings any degree into 0 to 6, negative ones too, and the rest becomes octaves. With
        // root 60 in major, degree 9 is d = 2 one octave up, 60 + 4 + 12 = 76, and degree -1 is d
        // = 6 one octave down, 59.
        const int d = ((degree % 7) + 7) % 7;
        return track.rootMidi + scale[d] + 12 * (octave + (degree - d) / 7);
    };
    // Starts on the tonic an octave above the chords. It lives outside the bar loop, so the melody
    // continues from its last note across bar lines.
    int melodyDegree = 7;
    for (int b = 0; b < bars; ++b) {
        const int chord = prog[b % 4];
        const double t = b * bar;
        // Chord tones of the scale: root, third and fifth.
        std::vector<double> pad = {static_cast<double>(degreeToMidi(chord, 0)),
                                   static_cast<double>(degreeToMidi(chord + 2, 0)),
                                   static_cast<double>(degreeToMidi(chord + 4, 0))};
        addPad(out, t, bar, pad, 0.05);
        addNote(out, t, degreeToMidi(chord, -1), bar * 0.9, 1, 0.22);
        addNote(out, t + 2 * beat, degreeToMidi(chord + 4, -1), bar * 0.4, 1, 0.12);
        // The melody rests in the first bars and the last, and breathes in between.
        if (b == 0 || b >= bars - 1) continue;
        double s = 0;
        while (s < 4.0 - 1e-9) {
            const double choices[] = {1.0, 1.0, 2.0, 0.5, 1.5};
            // Cuts the note at the bar line, so each bar adds up to four beats: with s at 3.5, a
            // choice of 2 becomes 0.5. The value 1.0 stands twice among the choices, which makes
            // it twice as likely as each other length.
            double len = std::min(choices[rng.pick(5)], 4.0 - s);
            if (rng.uni() < 0.18) {
                s += len;
                continue;
            }
            // Stepwise moves with an occasional leap to a chord tone, kept in a comfortable range.
            if (rng.uni() < 0.25) {
                const int options[] = {chord + 7, chord + 9, chord + 11};
                melodyDegree = options[rng.pick(3)];
            } else {
                melodyDegree += rng.pick(5) - 2;
            }
            melodyDegree = std::clamp(melodyDegree, 4, 13);
            // Comes after the clamp on purpose of order: an opening note on a chord tone may go
            // above 13, up to 5 + 7 + 4 = 16, and the next note is clamped back into the range.
            if (s == 0 && rng.uni() < 0.6) melodyDegree = chord + 7 + 2 * rng.pick(3);
            addNote(out, t + s * beat, degreeToMidi(melodyDegree, 0), len * beat, track.voice, 0.22);
            s += len;
        }
    }
    // Final tonic chord.
    addPad(out, bars * bar, 2.0,
           {static_cast<double>(degreeToMidi(0, 0)), static_cast<double>(degreeToMidi(4, 0))}, 0.05);
    // The fade-out covers exactly the 3 s after the last bar. The final pad would last 4.5 s and
    // is cut by the buffer's end, so without the fade the track would stop abruptly.
    fadeEnds(out, 0.5, 3.0);
    normalize(out, 0.8);
    return out;
}

const Track kTracks[] = {
    {"first_light", 60, false, 72, 0, 0}, {"young_roots", 62, false, 66, 1, 1},
    {"leaf_fall", 57, true, 62, 3, 2},    {"evening", 55, false, 58, 2, 0},
    {"stillwater", 64, true, 60, 4, 0},   {"hillside", 65, false, 70, 1, 2},
    {"slow_rain", 59, true, 56, 0, 1},    {"high_clouds", 67, false, 64, 4, 2},
    {"bright_day", 62, false, 78, 2, 1},  {"meadow_song", 60, false, 74, 3, 2},
    {"ember_light", 58, true, 60, 2, 0},  {"light_wind", 63, false, 68, 0, 2},
    {"spring_buds", 64, false, 76, 1, 0}, {"clover", 57, false, 70, 4, 1},
    {"river_bend", 62, true, 64, 1, 0},   {"under_canopy", 55, true, 58, 3, 1},
    {"deep_woods", 53, true, 54, 0, 2},
};

// ----------------------------------------------------------------------------- encoding

bool writeOgg(const std::string& path, const Buffer& pcm, float quality) {
    double peak = 0;
    for (float v : pcm)
        peak = std::max(peak, static_cast<double>(std::fabs(v)));
    // Checked before the file is opened, so a refused sound leaves an earlier file of that name
    // untouched. The makers normalize to 0.85 at most.
    if (peak >= 0.99) {
        std::fprintf(stderr, "%s would clip (peak %.3f)\n", path.c_str(), peak);
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, kRate, quality) != 0) {
        std::fclose(file);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "wildmere_make_sounds");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x57494c44); // fixed serial: identical files on every run
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    // Flushing forces the three header packets out now, so the first audio packet starts on a new
    // page, as the Ogg mapping of Vorbis demands.
    while (ogg_stream_flush(&os, &page)) {
        std::fwrite(page.header, 1, page.header_len, file);
        std::fwrite(page.body, 1, page.body_len, file);
    }
    size_t done = 0;
    bool eos = false;
    while (!eos) {
        const size_t chunk = std::min<size_t>(4096, pcm.size() - done);
        if (chunk == 0) {
            // Writing zero samples tells the encoder that the input has ended. It then marks its
            // last packet, the page holding that packet reports the end of the stream, and only
            // this ends the outer loop.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(chunk));
            std::copy(pcm.begin() + static_cast<long>(done), pcm.begin() + static_cast<long>(done + chunk),
                      buffer[0]);
            vorbis_analysis_wrote(&vd, static_cast<int>(chunk));
            done += chunk;
        }
        // One chunk may complete no block or several, so each stage is drained before more input
        // is given: blocks into packets, packets into pages. ogg_stream_pageout() holds back a
        // page until it is full or the stream ends.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (!eos && ogg_stream_pageout(&os, &page)) {
                    std::fwrite(page.header, 1, page.header_len, file);
                    std::fwrite(page.body, 1, page.body_len, file);
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
    }
    // The block and the analysis state refer to vi, so they are cleared before it;
    // vorbis_info_clear() comes last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    std::fclose(file);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER (usually assets/audio)\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder / "music");
    bool ok = true;
    auto effect = [&](const std::string& name, const Buffer& pcm) {
        // writeOgg() stands on the left of the operator, so it still runs after an earlier
        // failure: one bad sound does not keep the others from being written, and ok remembers it.
        ok = writeOgg((folder / (name + ".ogg")).string(), pcm, 0.3f) && ok;
    };
    // Each sound gets its own generator, numbered by the order of the calls below. Changing the
    // draws inside one maker leaves the others alone, but inserting a call shifts the seed of
    // every effect after it; a new effect placed last keeps the existing ones as they are.
    uint64_t seed = 1;
    auto rng = [&seed]() { return Rng(seed++); };
    Rng r = rng();
    effect("tree", makeTree(r));
    r = rng(), effect("rain", makeRain(r));
    r = rng(), effect("bird", makeBird(r));
    r = rng(), effect("snow", makeSnow(r));
    r = rng(), effect("walking", makeWalking(r));
    r = rng(), effect("fire", makeFire(r, false));
    r = rng(), effect("fire_intense", makeFire(r, true));
    r = rng(), effect("chewing", makeChewing(r));
    r = rng(), effect("fish_eating", makeFishEating(r));
    r = rng(), effect("celebration", makeCelebration(r));
    r = rng(), effect("digging", makeDigging(r));
    r = rng(), effect("bee", makeBee(r));
    r = rng(), effect("bark_beetle", makeBarkBeetle(r));
    r = rng(), effect("woodpecker", makeWoodpecker(r));
    r = rng(), effect("attack", makeAttack(r));
    for (int n = 1; n <= 4; ++n)
        r = rng(), effect("wolf_howl" + std::to_string(n), makeWolfHowl(n, r));
    for (int n = 1; n <= 4; ++n)
        r = rng(), effect("build" + std::to_string(n), makeBuild(n, r));
    for (int n = 1; n <= 3; ++n)
        r = rng(), effect("lightning" + std::to_string(n), makeLightning(n, r));
    // Music has its own run of seeds, so adding effects does not alter the tracks. The seed
    // follows the position in kTracks, so a new track belongs at the end of the table.
    uint64_t trackSeed = 0x5EED0000u;
    for (const Track& track : kTracks) {
        Rng m(trackSeed++);
        ok = writeOgg((folder / "music" / (std::string(track.name) + ".ogg")).string(), makeMusic(track, m),
                      0.0f) &&
             ok;
    }
    // The exit code is 1 when at least one file was refused or could not be written, and 2 above
    // for wrong usage.
    return ok ? 0 : 1;
}
