// Picture files written by the Windows Imaging Component for tests: the
// platform's own encoders give GIF, JPEG, PNG and BMP files whose pixels the
// test knows. COM must be initialised on the calling thread.
#pragma once

#include "Handles.h"

#include <objbase.h>
#include <wincodec.h>

#include <stdint.h>
#include <vector>

// Bgr24 and Indexed8 drop the alpha of the pixels given; only Bgra32 stores it.
enum class WicPixels {
    Bgr24,     // colour only
    Bgra32,    // colour and alpha
    Indexed8,  // a palette of the picture's colours (at most 256), for GIF
};

// Pixels are 0xAARRGGBB, top row first. JPEG is written at its best quality.
inline bool WriteWicFile(const wchar_t* path, const GUID& container, int32_t width, int32_t height,
                         const std::vector<uint32_t>& pixels, WicPixels layout) {
    ComRef<IWICImagingFactory> factory;
    ComRef<IWICStream> stream;
    ComRef<IWICBitmapEncoder> encoder;
    ComRef<IWICBitmapFrameEncode> frame;
    ComRef<IPropertyBag2> options;
    // The order matters: the stream is bound to the file before the encoder uses it, and the frame
    // comes from an initialised encoder. The first failure stops the chain. The file may exist by
    // then, so a false result can leave an incomplete one behind.
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                factory.OutVoid())) ||
        FAILED(factory->CreateStream(stream.Out())) || FAILED(stream->InitializeFromFilename(path, GENERIC_WRITE)) ||
        FAILED(factory->CreateEncoder(container, nullptr, encoder.Out())) ||
        FAILED(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache)) ||
        FAILED(encoder->CreateNewFrame(frame.Out(), options.Out())))
        return false;
    // The option has to be in the bag before frame->Initialize reads it. The quality is a float
    // from 0 to 1, and JPEG stays lossy even at 1, so its pixels come back only close to those
    // given.
    if (IsEqualGUID(container, GUID_ContainerFormatJpeg)) {
        PROPBAG2 option = {};
        option.pstrName = const_cast<LPOLESTR>(L"ImageQuality");
        VARIANT value;
        VariantInit(&value);
        value.vt = VT_R4;
        value.fltVal = 1.0f;
        if (FAILED(options->Write(1, &option, &value))) return false;
    }
    if (FAILED(frame->Initialize(options.get())) || FAILED(frame->SetSize((UINT)width, (UINT)height))) return false;

    const WICPixelFormatGUID wanted = layout == WicPixels::Bgra32   ? GUID_WICPixelFormat32bppBGRA
                                      : layout == WicPixels::Bgr24 ? GUID_WICPixelFormat24bppBGR
                                                                   : GUID_WICPixelFormat8bppIndexed;
    // SetPixelFormat replaces the format with the nearest one the encoder supports and still
    // succeeds. Asking JPEG for Bgra32 is an example: comparing the two makes that return false
    // instead of writing rows in the wrong layout.
    WICPixelFormatGUID format = wanted;
    if (FAILED(frame->SetPixelFormat(&format)) || !IsEqualGUID(format, wanted)) return false;

    std::vector<uint8_t> rows;
    UINT stride = 0;
    if (layout == WicPixels::Indexed8) {
        std::vector<WICColor> colours;
        for (uint32_t pixel : pixels) {
            // Alpha is forced to opaque, so 0x80FF0000 and 0xFFFF0000 share one palette entry.
            // Entries are numbered in order of first appearance.
            const WICColor colour = 0xFF000000u | (pixel & 0xFFFFFF);
            size_t index = 0;
            while (index < colours.size() && colours[index] != colour) index++;
            if (index == colours.size()) {
                // A byte can index 256 colours; the 257th different one fails the call.
                if (colours.size() == 256) return false;
                colours.push_back(colour);
            }
            rows.push_back((uint8_t)index);
        }
        ComRef<IWICPalette> palette;
        // The frame needs its palette before the indexed rows are written.
        if (FAILED(factory->CreatePalette(palette.Out())) ||
            FAILED(palette->InitializeCustom(colours.data(), (UINT)colours.size())) ||
            FAILED(frame->SetPalette(palette.get())))
            return false;
        stride = (UINT)width;
    } else {
        const UINT bytesPerPixel = layout == WicPixels::Bgra32 ? 4 : 3;
        // Going from the low byte up gives the blue, green, red order the formats want: 0xFF112233
        // becomes 33 22 11, then FF for Bgra32.
        for (uint32_t pixel : pixels)
            for (UINT b = 0; b < bytesPerPixel; b++) rows.push_back((uint8_t)(pixel >> (8 * b)));
        // Rows are packed without padding, so a 3-pixel Bgr24 row takes 9 bytes.
        stride = (UINT)width * bytesPerPixel;
    }
    // The frame must be committed before the encoder, which then completes the file.
    return SUCCEEDED(frame->WritePixels((UINT)height, stride, (UINT)rows.size(), rows.data())) &&
           SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
}
