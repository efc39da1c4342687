/*
 * Turns a sound's name into generated samples and writes them as mono Ogg Vorbis. DefaultTune
 * chooses the notes, wave and length from the path, ApplySection overrides them from a source
 * section, and WriteTune renders the tune to float samples and encodes those. The Tune struct
 * carries all settings between these steps, so a section has to be applied before WriteTune runs.
 * Nothing depends on the clock or a random device: the same path and section give the same samples
 * on each run.
 */
#include "Tone.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace art {

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979;

// FNV-1a over the bytes. The loop variable is unsigned because a signed char above 127 would be
// sign-extended and change the hash.
uint32_t Fnv(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

// "A4" is 440 Hz; "C#5", "Eb3"; 0 for a rest or a name that is no note.
double Frequency(const std::string& note) {
    static const int kSemis[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (note.empty() || note == "-" || note[0] < 'A' || note[0] > 'G') return 0;
    int semi = kSemis[note[0] - 'A'];
    size_t i = 1;
    if (i < note.size() && note[i] == '#')
        ++semi, ++i;
    else if (i < note.size() && note[i] == 'b')
        --semi, ++i;
    // A letter without an octave, such as "C" or "C#", counts as no note.
    if (i >= note.size()) return 0;
    const int octave = std::atoi(note.c_str() + i);
    // C5 gives (0 - 9 + 12) / 12 = 0.25, about 523.25 Hz; Eb3 gives (3 - 9 - 12) / 12 = -1.5,
    // about 155.56 Hz.
    return 440.0 * std::pow(2.0, (semi - 9 + (octave - 4) * 12) / 12.0);
}

// One sample between -1 and 1, for a phase counted in cycles. A kind other than the four tested
// gives noise, which ignores the phase and advances the caller's state, so that state must outlive
// the call.
double Wave(const std::string& kind, double phase, uint32_t* noise) {
    const double f = phase - std::floor(phase);
    if (kind == "sine") return std::sin(2 * kPi * f);
    if (kind == "square") return f < 0.5 ? 0.6 : -0.6;
    if (kind == "triangle") return 4 * std::fabs(f - 0.5) - 1;
    if (kind == "saw") return (2 * f - 1) * 0.7;
    *noise = *noise * 1664525u + 1013904223u;
    // The top 24 bits divided by 2^23 run from 0 to just under 2; subtracting 1 centres them on
    // zero.
    return double(*noise >> 8) / double(1u << 23) - 1;
}

std::vector<float> Render(const Tune& t) {
    std::istringstream in(t.notes);
    std::vector<std::string> notes;
    for (std::string n; in >> n;) notes.push_back(n);
    const int perNote = std::max(1, int(t.noteSeconds * kRate));
    // Effects end with 1102 samples (0.05 s) of silence. Music gets no tail, which would be heard
    // as a gap when the tune loops.
    std::vector<float> out(size_t(perNote) * notes.size() + (t.music ? 0 : kRate / 20), 0.0f);
    uint32_t noise = 12345;
    for (size_t k = 0; k < notes.size(); ++k) {
        const double f = Frequency(notes[k]);
        // A skipped note leaves its zeros in place and still takes up perNote samples, so the
        // notes after it keep their time.
        if (f <= 0 && t.wave != "noise") continue;
        const double bass = t.music ? Frequency(notes[k]) / 4 : 0;
        for (int i = 0; i < perNote; ++i) {
            // Time restarts with each note, and phase and envelope with it. The attack lasts 1/200
            // s, about 110 samples; over the note music then falls to 0.4 and an effect to e^-3,
            // about 0.05.
            const double at = double(i) / kRate;
            // A short attack, then a decay: clicks never start or end a note.
            const double env = std::min(1.0, at * 200) * (t.music ? std::max(0.0, 1 - 0.6 * i / perNote)
                                                                  : std::exp(-3.0 * i / perNote));
            double s = Wave(t.wave, f * at, &noise) * env;
            // The bass sounds two octaves below the note (A4 gives 110 Hz). The weights add up to
            // 1, so the mix stays within -1 to 1.
            if (bass > 0) s = 0.7 * s + 0.3 * std::sin(2 * kPi * bass * at) * std::min(1.0, at * 100);
            out[k * size_t(perNote) + size_t(i)] = float(s * t.volume);
        }
    }
    return out;
}

bool Encode(const std::vector<float>& samples, const std::string& outFile, uint32_t serial,
            std::string* error) {
    FILE* f = std::fopen(outFile.c_str(), "wb");
    if (!f) {
        *error = outFile + ": cannot write";
        return false;
    }
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, kRate, 0.2f) != 0) {
        std::fclose(f);
        *error = "the Vorbis encoder refused its settings";
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "tovanis-art");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // The mask keeps the serial non-negative as an int.
    ogg_stream_init(&os, int(serial & 0x7FFFFFFF));
    ogg_packet header, comments, codebooks;
    // Ogg Vorbis needs these three headers first and in this order. Flushing them before any
    // samples go in makes the audio start on a fresh page.
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    bool ok = true;
    // After one failed write the rest are skipped, but encoding carries on so that the cleanup
    // below is still reached.
    auto write = [&](const ogg_page& p) {
        ok = ok && std::fwrite(p.header, 1, size_t(p.header_len), f) == size_t(p.header_len) &&
             std::fwrite(p.body, 1, size_t(p.body_len), f) == size_t(p.body_len);
    };
    while (ogg_stream_flush(&os, &page)) write(page);
    // Moves each finished block through analysis and the bitrate stage into Ogg pages. It has to
    // run after every vorbis_analysis_wrote, and pageout holds back a page that is not yet full.
    auto drain = [&] {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page)) write(page);
            }
        }
    };
    for (size_t at = 0; at < samples.size(); at += 1024) {
        const int n = int(std::min<size_t>(1024, samples.size() - at));
        float** buffer = vorbis_analysis_buffer(&vd, n);
        for (int i = 0; i < n; ++i) buffer[0][i] = samples[at + size_t(i)];
        vorbis_analysis_wrote(&vd, n);
        drain();
    }
    // Zero samples mark the end of the stream; the drain and flush after it bring out the last
    // blocks and the partly filled page.
    vorbis_analysis_wrote(&vd, 0);
    drain();
    while (ogg_stream_flush(&os, &page)) write(page);
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    // fclose comes first in the condition so the file is closed even after a failed write; it can
    // fail itself when buffered data does not reach the disk.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) *error = outFile + ": write failed";
    return ok;
}

// The whole text must be a number, so "0.5s" and an empty value fail. Both bounds are allowed, and
// out is untouched on failure.
bool Number(const std::string& v, double lo, double hi, double* out) {
    char* end = nullptr;
    const double d = std::strtod(v.c_str(), &end);
    if (end == v.c_str() || *end != '\0' || d < lo || d > hi) return false;
    *out = d;
    return true;
}

}  // namespace

Tune DefaultTune(const std::string& path) {
    static const char* kScale[] = {"C", "D", "E", "G", "A"};  // pentatonic: any order sounds fine
    const uint32_t h = Fnv(path);
    const std::string leaf =
        path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    Tune t;
    std::string notes;
    if (leaf.compare(0, 3, "bgm") == 0) {
        t.music = true;
        t.wave = "triangle";
        t.noteSeconds = 0.25;
        t.volume = 0.3;
        uint32_t x = h;
        for (int i = 0; i < 32; ++i) {
            // The note comes from bits 16 and up because the low bits of such a generator repeat
            // quickly. 32 slots of 0.25 s make about 8 s, each eighth one a rest.
            x = x * 1103515245u + 12345u;
            notes += std::string(i % 8 == 7 ? "-"
                                            : std::string(kScale[(x >> 16) % 5]) +
                                                  std::to_string(4 + (x >> 20) % 2)) +
                     " ";
        }
    } else if (leaf.find("bomb") != std::string::npos || leaf.find("explode") != std::string::npos ||
               leaf.find("destroy") != std::string::npos || leaf.find("crush") != std::string::npos) {
        t.wave = "noise";
        t.noteSeconds = 0.25;
        notes = "C4";
    } else {
        static const char* kWaves[] = {"square", "sine", "triangle"};
        t.wave = kWaves[(h >> 8) % 3];
        // Steps of two through the scale, moving up an octave on wrapping: base 3 with three notes
        // gives G5 C6 E6.
        const int base = int(h % 5);
        const int count = 2 + int((h >> 12) % 3);
        for (int i = 0; i < count; ++i)
            notes += std::string(kScale[(base + i * 2) % 5]) + std::to_string(5 + (base + i * 2) / 5) + " ";
    }
    t.notes = notes;
    return t;
}

// Stops at the first bad key, with the keys before it already applied, so the tune should be
// dropped on failure.
bool ApplySection(const Section& section, Tune* t, std::string* error) {
    for (const auto& [key, value] : section) {
        bool ok = true;
        if (key == "notes") {
            t->notes = value;
        } else if (key == "note") {
            ok = Number(value, 0.01, 10, &t->noteSeconds);
        } else if (key == "wave") {
            ok = value == "sine" || value == "square" || value == "triangle" || value == "saw" ||
                 value == "noise";
            t->wave = value;
        } else if (key == "volume") {
            ok = Number(value, 0, 1, &t->volume);
        } else if (key == "music") {
            ok = value == "yes" || value == "no";
            t->music = value == "yes";
        } else {
            *error = "unknown key \"" + key + "\"";
            return false;
        }
        if (!ok) {
            *error = "bad value for " + key + ": \"" + value + "\"";
            return false;
        }
    }
    return true;
}

bool WriteTune(const Tune& tune, const std::string& outFile, std::string* error) {
    std::vector<float> samples = Render(tune);
    // Only music without any notes renders to nothing; it becomes 0.1 s of silence.
    if (samples.empty()) samples.assign(kRate / 10, 0.0f);
    return Encode(samples, outFile, Fnv(outFile), error);
}

}  // namespace art
