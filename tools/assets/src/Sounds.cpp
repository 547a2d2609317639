// The sounds: effects synthesised here, the praise and title voices spoken by espeak-ng, a gentle
// looping tune, all encoded as MP3 with LAME.
#include "Pack.h"

#include <lame/lame.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace assets {

namespace {

// Samples are mono floats at this rate from synthesis to encoding, and nothing resamples. The
// speech comes in at 22050 Hz as well, so another value here would change the pitch and speed of
// the voices, while the synthesised effects would follow it.
constexpr int kRate = 22050;
using Samples = std::vector<float>;

// ---- MP3 --------------------------------------------------------------------------------------------

std::vector<uint8_t> encodeMp3(const Samples& in, int kbps) {
    lame_global_flags* gf = lame_init();
    if (!gf) throw std::runtime_error("LAME cannot start");
    lame_set_in_samplerate(gf, kRate);
    // Without an explicit output rate LAME may pick a lower one to suit a low bit rate.
    lame_set_out_samplerate(gf, kRate);
    lame_set_num_channels(gf, 1);
    lame_set_mode(gf, MONO);
    lame_set_brate(gf, kbps);
    lame_set_quality(gf, 5);
    // The info tag would put a placeholder frame at the head of the stream, to be rewritten once
    // encoding ends. The bytes here are taken straight from the buffer, so the tag stays off.
    lame_set_bWriteVbrTag(gf, 0);
    if (lame_init_params(gf) < 0) {
        lame_close(gf);
        throw std::runtime_error("LAME rejects its settings");
    }
    std::vector<short> pcm(in.size());
    // Samples outside -1 to 1 are clamped first, since a larger value would not fit a short. Full
    // scale maps to 32000, a little below the 32767 limit.
    for (size_t i = 0; i < in.size(); ++i)
        pcm[i] = static_cast<short>(std::lround(std::max(-1.0f, std::min(1.0f, in[i])) * 32000));
    // 1.25 bytes a sample plus 7200 is LAME's worst case for one encode call; the extra 16384
    // leaves room for what the flush appends.
    std::vector<uint8_t> out(static_cast<size_t>(1.25 * pcm.size() + 7200 + 16384));
    const int n = lame_encode_buffer(gf, pcm.data(), nullptr, static_cast<int>(pcm.size()), out.data(),
                                     static_cast<int>(out.size()));
    if (n < 0) {
        lame_close(gf);
        throw std::runtime_error("LAME encoding failed");
    }
    // The encoder holds back its last frames until flushed. They go right behind the n bytes
    // already written, and the result is cut to n + m.
    const int m = lame_encode_flush(gf, out.data() + n, static_cast<int>(out.size()) - n);
    lame_close(gf);
    if (m < 0) throw std::runtime_error("LAME flush failed");
    out.resize(static_cast<size_t>(n + m));
    return out;
}

// ---- synthesis --------------------------------------------------------------------------------------

Samples silence(double seconds) { return Samples(static_cast<size_t>(seconds * kRate), 0.0f); }

// Deterministic white noise.
class Noise {
public:
    // A xorshift state of zero would stay zero for good, so the lowest bit is forced on. Seeds 2
    // and 3 therefore give the same stream.
    explicit Noise(uint32_t seed) : s_(seed | 1) {}
    float next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        // The low 16 bits map to -1 up to just under 1: 0 gives -1, 32768 gives 0.
        return static_cast<float>((s_ & 0xFFFF) / 32768.0 - 1.0);
    }

private:
    uint32_t s_;
};

// A two-pole resonant band-pass (state-variable filter).
class BandPass {
public:
    BandPass(double freq, double q) { set(freq, q); }
    // Retunes without touching the filter's state, so rub can call it for each sample without a
    // jump in the sound. The frequency is capped at a sixth of the rate, 3675 Hz, where f_ reaches
    // 1, to keep this filter form stable; a higher request acts like 3675.
    void set(double freq, double q) {
        f_ = 2 * std::sin(M_PI * std::min(freq, kRate / 6.0) / kRate);
        q_ = 1 / q;
    }
    // One step per sample, in a fixed order: the low band moves first, the high band is worked out
    // from that new value, and the band-pass output then takes in the high band.
    float operator()(float x) {
        low_ += f_ * band_;
        const double high = x - low_ - q_ * band_;
        band_ += f_ * high;
        return static_cast<float>(band_);
    }
    float low() const { return static_cast<float>(low_); }

private:
    double f_ = 0, q_ = 1, low_ = 0, band_ = 0;
};

// Linear rise to 1 over `attack`, then exponential decay. `length` is a time constant and not a
// duration: the level is down to about 37% that long after the peak and still falling. An attack
// of 0 skips the division.
double envelope(double t, double attack, double length) {
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / length);
}

// Mixes a tone into what `s` already holds, so tones can overlap. `at` must not be negative;
// whatever runs past the end of `s` is dropped. With harmonics 0.3 the second harmonic has 0.3 and
// the third 0.12 of the fundamental's strength.
void addTone(Samples& s, double at, double freq, double dur, double amp, double decay, double harmonics = 0.3) {
    const size_t from = static_cast<size_t>(at * kRate), n = static_cast<size_t>(dur * kRate);
    for (size_t i = 0; i < n && from + i < s.size(); ++i) {
        const double t = double(i) / kRate;
        // The second factor drops below 1 in the last 25 ms (1/40 s) and reaches zero at `dur`, so
        // a tone that is still ringing ends without a click.
        const double e = envelope(t, 0.004, decay) * std::min(1.0, (dur - t) * 40);
        const double w = 2 * M_PI * freq * t;
        s[from + i] += static_cast<float>(amp * e * (std::sin(w) + harmonics * std::sin(2 * w) + harmonics * 0.4 * std::sin(3 * w)));
    }
}

// Scales up or down so that the loudest sample has the size `peak`. Pure silence is left alone, as
// there is nothing to divide by.
void normalise(Samples& s, float peak) {
    float m = 0;
    for (float v : s) m = std::max(m, std::abs(v));
    if (m > 0)
        for (float& v : s) v *= peak / m;
}

// Fades both ends over `seconds`; for one-shot effects.
void fadeEnds(Samples& s, double seconds) {
    // At most half the sound, so that the two fades never overlap. When n is 0 the loop does not
    // run, and no division by zero arises.
    const size_t n = std::min(s.size() / 2, static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < n; ++i) {
        const float g = float(i) / float(n);
        s[i] *= g;
        s[s.size() - 1 - i] *= g;
    }
}

// Makes a sound loop without a click: the last `seconds` are cross-faded into the start.
Samples loopable(const Samples& s, double seconds) {
    const size_t n = static_cast<size_t>(seconds * kRate);
    Samples out(s.begin(), s.end() - static_cast<long>(n));
    for (size_t i = 0; i < n; ++i) {
        const float g = float(i) / float(n);
        out[i] = out[i] * g + s[s.size() - n + i] * (1 - g);
    }
    return out;
}

Samples tap() {
    Samples s = silence(0.12);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / kRate;
        // Since f is multiplied by t again, the pitch heard falls twice as fast as f: from 1400 Hz
        // by 10000 Hz a second, to 200 Hz at 0.12 s.
        const double f = 1400 - 5000 * t;
        s[i] = static_cast<float>(std::sin(2 * M_PI * f * t) * std::exp(-t / 0.025));
    }
    normalise(s, 0.8f);
    return s;
}

Samples chime() {
    Samples s = silence(1.1);
    const double notes[] = {1046.5, 1318.5, 1568.0, 2093.0, 2637.0};
    // The notes start 60 ms apart. The last starts at 0.24 s and would end at 1.14 s, past the
    // buffer's 1.1 s, so its own fade-out is cut off and fadeEnds below closes the sound.
    for (int i = 0; i < 5; ++i) addTone(s, i * 0.06, notes[i], 0.9, 0.3, 0.28, 0.15);
    Noise noise(7);
    BandPass bp(7000, 3);
    for (size_t i = 0; i < s.size(); ++i) s[i] += 0.25f * bp(noise.next()) * float(std::exp(-double(i) / kRate / 0.2));
    normalise(s, 0.8f);
    fadeEnds(s, 0.005);
    return s;
}

// Rubbing: filtered noise in strokes.
Samples rub(double seconds, double centre, double strokesPerSecond, uint32_t seed, double squish) {
    Samples s = silence(seconds);
    Noise noise(seed);
    BandPass bp(centre, 1.2);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / kRate;
        // A squared sine swells from 0 to 1 and back once per stroke. Both callers ask for a whole
        // number of strokes (1.0 s at 3, 0.75 s at 4), so the sound begins and ends at rest.
        const double stroke = std::pow(std::sin(M_PI * strokesPerSecond * t), 2);
        bp.set(centre * (0.8 + 0.4 * stroke), 1.2);
        s[i] = static_cast<float>(bp(noise.next()) * stroke);
        // The tonal part, rising with the stroke; a squish of 0 leaves the noise alone.
        s[i] += static_cast<float>(squish * std::sin(2 * M_PI * (180 + 120 * stroke) * t) * stroke * 0.3);
    }
    normalise(s, 0.7f);
    fadeEnds(s, 0.02);
    return s;
}

Samples shower() {
    // Made 0.3 s longer than the 3 s loop, because loopable uses up that much for its cross-fade.
    Samples s = silence(3.3);
    Noise noise(11);
    BandPass a(2500, 0.7), b(6000, 0.9);
    for (size_t i = 0; i < s.size(); ++i) {
        const float x = noise.next();
        const double wobble = 0.85 + 0.15 * std::sin(2 * M_PI * 0.7 * double(i) / kRate);
        s[i] = static_cast<float>((a(x) + 0.6 * b(x)) * wobble);
        if (i % 997 == 0) addTone(s, double(i) / kRate, 900 + (i % 7) * 120, 0.05, 0.05, 0.01, 0);
    }
    normalise(s, 0.6f);
    return loopable(s, 0.3);
}

Samples steamMachine() {
    Samples s = silence(3.3);
    Noise noise(13);
    BandPass hiss(5000, 0.6), bubble(400, 6);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / kRate;
        // The 100 and 200 Hz hum and the three bursts a second all fit a whole number of times
        // into the 3 s loop, so the cross-faded tail meets the start in step. The eighth power
        // narrows each burst to a short kick that sets the resonant bubble filter ringing.
        s[i] = static_cast<float>(0.5 * hiss(noise.next()) + 0.25 * std::sin(2 * M_PI * 100 * t) +
                                  0.1 * std::sin(2 * M_PI * 200 * t) +
                                  0.5 * bubble(noise.next() * float(std::pow(std::sin(M_PI * 3 * t), 8))));
    }
    normalise(s, 0.6f);
    return loopable(s, 0.3);
}

Samples spray() {
    // Three puffs of mist in a loop of two seconds.
    Samples s = silence(2.3);
    Noise noise(17);
    BandPass bp(6500, 0.8);
    for (size_t i = 0; i < s.size(); ++i) {
        // Time restarts every 2/3 s: 0.45 s of puff, then about 0.22 s of rest. The extra 0.3 s at
        // the end opens a fourth puff in step with the first, and loopable blends the two.
        const double t = std::fmod(double(i) / kRate, 2.0 / 3.0);
        const double puff = t < 0.45 ? std::sin(M_PI * t / 0.45) : 0;
        s[i] = static_cast<float>(bp(noise.next()) * puff);
    }
    normalise(s, 0.6f);
    return loopable(s, 0.3);
}

Samples pop() {
    Samples s = silence(0.2);
    Noise noise(19);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / kRate;
        // Starts at 760 Hz and drops towards 110 within a few hundredths of a second.
        const double f = 650 * std::exp(-t / 0.03) + 110;
        s[i] = static_cast<float>(std::sin(2 * M_PI * f * t) * std::exp(-t / 0.05));
        // A burst of noise in the first 6 ms gives the pop its snap.
        if (t < 0.006) s[i] += noise.next() * 0.8f;
    }
    normalise(s, 0.85f);
    fadeEnds(s, 0.002);
    return s;
}

Samples pluck() {
    Samples s = silence(0.16);
    Noise noise(23);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / kRate;
        // As in tap, the extra factor t doubles the sweep: the pitch heard climbs from 2200 Hz to
        // about 6700 Hz at 0.16 s.
        const double f = 2200 + 14000 * t;
        s[i] = static_cast<float>(0.5 * std::sin(2 * M_PI * f * t) * std::exp(-t / 0.04));
        if (t < 0.004) s[i] += noise.next();
    }
    normalise(s, 0.8f);
    fadeEnds(s, 0.002);
    return s;
}

// A gentle music-box waltz over soft chords: C, A minor, F, G, twice with a turn at the end. The
// notes' tails wrap round to the start, so the tune loops without a seam.
Samples backgroundTune() {
    const double beat = 60.0 / 108;                // 108 beats a minute, three to a bar
    const int bars = 16;
    const size_t n = static_cast<size_t>(bars * 3 * beat * kRate);
    // Three spare seconds past the loop's end catch the ringing notes. The chord tones of the last
    // bar reach 1 s past it, so there is room to spare.
    Samples s(n + static_cast<size_t>(3 * kRate), 0.0f);
    // Equal temperament with note 69 at 440 Hz; 12 notes up doubles the frequency.
    auto midi = [](int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); };
    const int chords[4][3] = {{48, 55, 64}, {45, 52, 60}, {41, 48, 57}, {43, 50, 59}};
    // Melody, one note a beat (0 = rest), 48 beats.
    const int melody[48] = {76, 79, 84, 83, 79, 76, 72, 76, 81, 79, 0, 76, 77, 81, 84, 81, 77, 74,
                            74, 77, 79, 79, 0, 0,  76, 79, 84, 86, 84, 79, 81, 84, 88, 84, 81, 76,
                            77, 81, 84, 83, 79, 74, 72, 0, 0, 0, 0, 0};
    for (int bar = 0; bar < bars; ++bar) {
        const int* chord = chords[bar % 4 + 0 * (bar / 4)];
        const double at = bar * 3 * beat;
        for (int k = 0; k < 3; ++k) {
            addTone(s, at, midi(chord[k]), 3 * beat + 1.0, 0.06, 1.3, 0.1);
            // The off-beat notes, an octave above the chord: k = 0 and 2 fall on the bar's second
            // beat, k = 1 on the third.
            addTone(s, at + beat * (1 + k % 2), midi(chord[(k + 1) % 3] + 12), beat * 1.5, 0.035, 0.35, 0.1);
        }
        for (int b = 0; b < 3; ++b) {
            const int note = melody[(bar * 3 + b) % 48];
            if (note) addTone(s, at + b * beat, midi(note), 1.6, 0.16, 0.45, 0.25);
        }
    }
    Samples out(s.begin(), s.begin() + static_cast<long>(n));
    for (size_t i = n; i < s.size(); ++i) out[i - n] += s[i];  // wrap the tails round
    // Comes after the wrap, which can raise the peak. Fading the ends here would put a dip in the
    // loop.
    normalise(out, 0.7f);
    return out;
}

// ---- voices -----------------------------------------------------------------------------------------

// One run of espeak-ng: its WAV stream.
std::vector<uint8_t> speakOnce(const std::string& espeak, const std::string& words, int pitch) {
    const std::string cmd = "'" + espeak + "' -v en-us+f3 -s 135 -p " + std::to_string(pitch) +
                            " -a 180 --stdout \"" + words + "\" 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) throw std::runtime_error("cannot run espeak-ng: install the Debian package espeak-ng (scripts/setup.sh)");
    std::vector<uint8_t> wav;
    uint8_t buf[8192];
    for (size_t got; (got = fread(buf, 1, sizeof buf, p)) > 0;) wav.insert(wav.end(), buf, buf + got);
    const int status = pclose(p);
    // popen succeeds even when the program is missing, since the shell itself starts; the failure
    // shows only in the exit status. 44 bytes is the size of a plain WAV header.
    if (status != 0 || wav.size() < 44)
        throw std::runtime_error("espeak-ng did not speak \"" + words +
                                 "\": install the Debian package espeak-ng (scripts/setup.sh)");
    return wav;
}

Samples speak(const std::string& espeak, const std::string& words, int pitch) {
    // espeak-ng now and then speaks the same words a little differently when the machine is busy
    // (a package build, with compilers running beside it), which would make two builds of the same
    // source differ. Its odd outputs differ from each other too, so the first output it gives
    // twice is its usual one.
    std::vector<std::vector<uint8_t>> heard;
    std::vector<uint8_t> wav;
    for (int attempt = 0; attempt < 8 && wav.empty(); ++attempt) {
        std::vector<uint8_t> w = speakOnce(espeak, words, pitch);
        // Compared byte for byte with the earlier runs, so at least two runs are needed and eight
        // are the limit.
        for (const auto& h : heard)
            if (h == w) wav = w;
        heard.push_back(std::move(w));
    }
    if (wav.empty()) throw std::runtime_error("espeak-ng never spoke \"" + words + "\" the same way twice");
    // A WAV stream: find the data chunk; espeak-ng speaks 16-bit mono at 22050 Hz.
    size_t pos = 12;
    // Chunks start after the 12-byte RIFF header, each with a 4-byte name and a 4-byte length. A
    // 16-byte format chunk at 12 leads to 12 + 8 + 16 = 36, and the samples then begin at 44.
    // Lengths and samples are copied as they stand, which needs a little-endian machine.
    while (pos + 8 <= wav.size() && std::memcmp(&wav[pos], "data", 4) != 0) {
        uint32_t len;
        std::memcpy(&len, &wav[pos + 4], 4);
        pos += 8 + len;
    }
    if (pos + 8 > wav.size()) throw std::runtime_error("espeak-ng wrote no sound data for \"" + words + "\"");
    Samples s;
    // Reads to the end of the stream and ignores the data chunk's own length, which a program
    // writing to a pipe cannot go back and fill in.
    for (size_t i = pos + 8; i + 1 < wav.size(); i += 2) {
        int16_t v;
        std::memcpy(&v, &wav[i], 2);
        s.push_back(v / 32768.0f);
    }
    // Trim the silence round the words and add a short lead-in.
    size_t a = 0, b = s.size();
    while (a < b && std::abs(s[a]) < 0.01f) ++a;
    while (b > a && std::abs(s[b - 1]) < 0.01f) --b;
    // If everything was below the threshold, a equals b and only the 0.13 s of silence is left.
    Samples out = silence(0.03);
    out.insert(out.end(), s.begin() + static_cast<long>(a), s.begin() + static_cast<long>(b));
    Samples tail = silence(0.1);
    out.insert(out.end(), tail.begin(), tail.end());
    normalise(out, 0.9f);
    return out;
}

}  // namespace

void addSounds(Pack& pack, const Tools& tools) {
    // Registers a file under `name` with a callback that makes and encodes its sound. The maker is
    // held by value, so the callback does not depend on this function's locals.
    auto effect = [&pack](const char* name, std::function<Samples()> make, int kbps = 64) {
        pack.file(name, [make, kbps] { return encodeMp3(make(), kbps); });
    };
    effect("tap button.mp3", tap);
    effect("tool_particle.mp3", chime);
    effect("Cream_mask.mp3", [] { return rub(1.0, 900, 3, 29, 1.0); });
    effect("towel RUB.mp3", [] { return rub(0.75, 2200, 4, 31, 0.0); });
    effect("Shower.mp3", shower);
    effect("steam machine.mp3", steamMachine);
    effect("Spray.mp3", spray);
    effect("pimple remove.mp3", pop);
    effect("eyebrow hair pick.mp3", pluck);
    effect("Corvalis_bg.mp3", backgroundTune, 80);

    struct Voice {
        const char* file;
        const char* words;
    };
    const Voice voices[] = {{"perfect.mp3", "Perfect!"},     {"Vary_Good.mp3", "Very good!"},
                            {"Well_Done.mp3", "Well done!"}, {"amzing.mp3", "Amazing!"},
                            {"Excellent.mp3", "Excellent!"}, {"GOOD_JOB.mp3", "Good job!"},
                            {"owsome.mp3", "Awesome!"},      {"Corvalis.mp3", "Corvalis"}};
    for (const Voice& v : voices) {
        // Compared as a std::string because == on two char pointers would compare addresses. The
        // title is spoken at a lower pitch than the praise.
        const int pitch = std::string(v.file) == "Corvalis.mp3" ? 55 : 70;
        // The path and the words are copied into the callback, as `tools` and `voices` may be gone
        // by the time it runs.
        effect(v.file, [espeak = tools.espeak, words = std::string(v.words), pitch] { return speak(espeak, words, pitch); });
    }
}

}  // namespace assets
