// Decoding PNG files from memory: our PngReader against the Windows Imaging
// Component's PNG decoder on the same bytes, side by side in one run.
//
// The files are made here with the component's own encoder: RGBA icons of
// 16, 32, 48 and 64 pixels (a shaded disc with a soft edge, as launcher
// icons are) and a 1024 x 768 true-colour picture with smooth shading, fine
// noise and hard edges, as a photo has. Our side is everything up to a
// filled picture (Rows() and the alpha plane); the component's side is
// decoder creation, the frame and CopyPixels of the frame's own pixel
// format into a buffer, which is the least work it can be asked to do.
//
// Both sides are timed twice: putting each picture into new memory (a new
// reader; a new buffer), and reusing the memory of the previous decode (one
// reader loading again; one buffer). Touching new memory is slow on some
// machines, and a decoder should be compared with its rival in the same
// situation.

#include "PngReader.h"

#include "BenchClock.h"
#include "WicPng.h"

#include <windows.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const int kRounds = 15;
// Each timed run of one way of decoding lasts about this long: many decodes
// of an icon, few of a large picture. The slower side sets the count, so
// that a slow decoder does not make the benchmark last minutes.
const double kSecondsPerRun = 0.04;

struct Picture {
    std::string name;
    uint32_t width;
    uint32_t height;
    bool alpha;
    std::vector<uint8_t> png;
};

uint32_t NextNoise(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return state >> 24;
}

uint8_t Clamp(double value) {
    return (uint8_t)std::min(255.0, std::max(0.0, value));
}

// A shaded disc with a soft edge on a transparent ground, slight noise.
std::vector<uint8_t> IconPixels(uint32_t size) {
    std::vector<uint8_t> bgra((size_t)size * size * 4);
    const double centre = (size - 1) / 2.0, radius = size * 0.42, soft = size / 10.0 + 1;
    uint32_t noise = size;
    for (uint32_t y = 0; y < size; y++)
        for (uint32_t x = 0; x < size; x++) {
            uint8_t* p = &bgra[((size_t)y * size + x) * 4];
            const double r = sqrt((x - centre) * (x - centre) + (y - centre) * (y - centre));
            const double shade = 1.0 - 0.5 * (x + y) / (2.0 * size);
            const int n = (int)(NextNoise(noise) % 9) - 4;
            p[0] = Clamp(60 * shade + n);
            p[1] = Clamp(150 * shade + n);
            p[2] = Clamp(230 * shade + n);
            p[3] = Clamp((radius + soft - r) / soft * 255.0);
        }
    return bgra;
}

// Smooth shading, fine noise and a few hard-edged shapes.
std::vector<uint8_t> PhotoPixels(uint32_t width, uint32_t height, uint32_t* stride) {
    *stride = (width * 3 + 3) / 4 * 4;
    std::vector<uint8_t> bgr((size_t)*stride * height);
    uint32_t noise = 12345;
    for (uint32_t y = 0; y < height; y++)
        for (uint32_t x = 0; x < width; x++) {
            uint8_t* p = &bgr[(size_t)y * *stride + (size_t)x * 3];
            double r = 120 + 60 * sin(x * 0.011) + 40 * cos(y * 0.017 + x * 0.003);
            double g = 110 + 50 * sin((x + y) * 0.008) + 30 * sin(y * 0.031);
            double b = 100 + 70 * cos(x * 0.005 - y * 0.009) + 20 * sin(x * 0.05);
            if ((x / 128 + y / 96) % 5 == 0) {
                r = 255 - r;
                b *= 0.5;
            }
            const double dx = x - 600.0, dy = y - 300.0;
            if (dx * dx + dy * dy < 150.0 * 150.0) g = 40 + 0.2 * g;
            p[0] = Clamp(b + (int)(NextNoise(noise) % 13) - 6);
            p[1] = Clamp(g + (int)(NextNoise(noise) % 13) - 6);
            p[2] = Clamp(r + (int)(NextNoise(noise) % 13) - 6);
        }
    return bgr;
}

bool OursDecode(PngReader& reader, const std::vector<uint8_t>& png, volatile uint8_t* sink) {
    if (!reader.LoadFromMemory(png.data(), png.size())) return false;
    *sink = *sink + reader.Rows()[0];
    return true;
}

bool WicDecode(const WicPng& wic, const std::vector<uint8_t>& png, std::vector<uint8_t>& buffer,
               volatile uint8_t* sink) {
    ComRef<IWICBitmapFrameDecode> frame;
    if (!wic.OpenFrame(png, frame)) return false;
    UINT width = 0, height = 0;
    WICPixelFormatGUID format = {};
    frame->GetSize(&width, &height);
    frame->GetPixelFormat(&format);
    const UINT bytesPerPixel = IsEqualGUID(format, GUID_WICPixelFormat24bppBGR) ? 3 : 4;
    const UINT stride = width * bytesPerPixel;
    buffer.resize((size_t)stride * height);
    if (FAILED(frame->CopyPixels(nullptr, stride, (UINT)buffer.size(), buffer.data()))) return false;
    *sink = *sink + buffer[0];
    return true;
}

// The four ways of decoding one picture, timed one after another in each round.
struct Timings {
    std::vector<double> oursNew, oursReused, wicNew, wicReused;
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main() {
    PlainLineEnds();
    ComScope com;
    WicPng wic;
    if (!wic.ok()) {
        fprintf(stderr, "bench_png: no imaging factory\n");
        return 1;
    }

    std::vector<Picture> pictures;
    for (uint32_t size : {16u, 32u, 48u, 64u}) {
        Picture icon = {
            "icon " + std::to_string(size) + "x" + std::to_string(size) + " RGBA", size, size, true, {}};
        const std::vector<uint8_t> bgra = IconPixels(size);
        if (!wic.Encode(bgra.data(), size, size, size * 4, GUID_WICPixelFormat32bppBGRA, icon.png)) {
            fprintf(stderr, "bench_png: could not encode the %u pixel icon\n", size);
            return 1;
        }
        pictures.push_back(icon);
    }
    Picture photo = {"picture 1024x768 RGB", 1024, 768, false, {}};
    uint32_t stride = 0;
    const std::vector<uint8_t> bgr = PhotoPixels(photo.width, photo.height, &stride);
    if (!wic.Encode(bgr.data(), photo.width, photo.height, stride, GUID_WICPixelFormat24bppBGR, photo.png)) {
        fprintf(stderr, "bench_png: could not encode the picture\n");
        return 1;
    }
    pictures.push_back(photo);

    volatile uint8_t sink = 0;
    PngReader reusedReader;
    std::vector<uint8_t> reusedBuffer;
    double slowest = 1e30;
    std::string slowestName;
    for (const Picture& picture : pictures) {
        const double pixels = (double)picture.width * picture.height;
        // One untimed decode of each checks both sides and warms them up.
        if (!OursDecode(reusedReader, picture.png, &sink) ||
            !WicDecode(wic, picture.png, reusedBuffer, &sink)) {
            fprintf(stderr, "bench_png: %s did not decode\n", picture.name.c_str());
            return 1;
        }
        const double slower =
            std::max(MedianTime(5, [&] { OursDecode(reusedReader, picture.png, &sink); }),
                     MedianTime(5, [&] { WicDecode(wic, picture.png, reusedBuffer, &sink); }));
        const int decodes = std::max(1, (int)(kSecondsPerRun / slower));
        Timings t;
        for (int round = 0; round < kRounds; round++) {
            t.oursNew.push_back(MedianTime(1, [&] {
                for (int i = 0; i < decodes; i++) {
                    PngReader reader;
                    OursDecode(reader, picture.png, &sink);
                }
            }));
            t.wicNew.push_back(MedianTime(1, [&] {
                for (int i = 0; i < decodes; i++) {
                    std::vector<uint8_t> buffer;
                    WicDecode(wic, picture.png, buffer, &sink);
                }
            }));
            t.oursReused.push_back(MedianTime(1, [&] {
                for (int i = 0; i < decodes; i++)
                    OursDecode(reusedReader, picture.png, &sink);
            }));
            t.wicReused.push_back(MedianTime(1, [&] {
                for (int i = 0; i < decodes; i++)
                    WicDecode(wic, picture.png, reusedBuffer, &sink);
            }));
        }
        const double bytes = pixels * (picture.alpha ? 4 : 3) * decodes / 1e6;
        const double oursNew = bytes / Median(t.oursNew), wicNew = bytes / Median(t.wicNew);
        const double oursReused = bytes / Median(t.oursReused), wicReused = bytes / Median(t.wicReused);
        printf("%s (%zu bytes of PNG), into new memory: ours %.1f MB/s, WIC %.1f MB/s, ours/WIC %.2f\n",
               picture.name.c_str(), picture.png.size(), oursNew, wicNew, oursNew / wicNew);
        printf("%s, reusing memory: ours %.1f MB/s, WIC %.1f MB/s, ours/WIC %.2f\n", picture.name.c_str(),
               oursReused, wicReused, oursReused / wicReused);
        const double ratio = std::min(oursNew / wicNew, oursReused / wicReused);
        if (ratio < slowest) {
            slowest = ratio;
            slowestName = picture.name;
        }
    }
    GoalLine(slowest >= 1, "headline: our PNG decoder is at least %.2fx as fast as WIC's (lowest: %s; goal >= 1)",
             slowest, slowestName.c_str());
    return 0;
}
