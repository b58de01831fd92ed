// Picture files written by the Windows Imaging Component for the loader
// tests: the platform's own encoders give GIF, JPEG, PNG and BMP files
// whose pixels the test knows.
#pragma once

#include "Handles.h"

#include <wincodec.h>

#include <stdint.h>
#include <vector>

// Pixels are 0xAARRGGBB, top row first; 32bppBGRA or 24bppBGR as given.
inline bool WriteWicFile(const wchar_t* path, const GUID& container, int32_t width, int32_t height,
                         const std::vector<uint32_t>& pixels, bool withAlpha) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    ComRef<IWICImagingFactory> factory;
    ComRef<IWICStream> stream;
    ComRef<IWICBitmapEncoder> encoder;
    ComRef<IWICBitmapFrameEncode> frame;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                factory.OutVoid())) ||
        FAILED(factory->CreateStream(stream.Out())) || FAILED(stream->InitializeFromFilename(path, GENERIC_WRITE)) ||
        FAILED(factory->CreateEncoder(container, nullptr, encoder.Out())) ||
        FAILED(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache)) ||
        FAILED(encoder->CreateNewFrame(frame.Out(), nullptr)) || FAILED(frame->Initialize(nullptr)) ||
        FAILED(frame->SetSize((UINT)width, (UINT)height)))
        return false;
    const WICPixelFormatGUID source = withAlpha ? GUID_WICPixelFormat32bppBGRA : GUID_WICPixelFormat24bppBGR;
    const UINT bytesPerPixel = withAlpha ? 4 : 3;
    std::vector<uint8_t> rows;
    for (uint32_t pixel : pixels)
        for (UINT b = 0; b < bytesPerPixel; b++) rows.push_back((uint8_t)(pixel >> (8 * b)));
    WICPixelFormatGUID format = source;
    if (FAILED(frame->SetPixelFormat(&format))) return false;
    const UINT stride = (UINT)width * bytesPerPixel;
    if (IsEqualGUID(format, source)) {
        if (FAILED(frame->WritePixels((UINT)height, stride, (UINT)rows.size(), rows.data()))) return false;
    } else {
        // The encoder wants its own format (GIF: a palette): convert through
        // a bitmap, with exactly the picture's colours as the palette.
        std::vector<WICColor> colours;
        for (uint32_t pixel : pixels) {
            const WICColor colour = 0xFF000000 | (pixel & 0xFFFFFF);
            bool known = false;
            for (WICColor c : colours) known = known || c == colour;
            if (!known && colours.size() < 256) colours.push_back(colour);
        }
        ComRef<IWICBitmap> bitmap;
        ComRef<IWICFormatConverter> converter;
        ComRef<IWICPalette> palette;
        if (FAILED(factory->CreateBitmapFromMemory((UINT)width, (UINT)height, source, stride, (UINT)rows.size(),
                                                   rows.data(), bitmap.Out())) ||
            FAILED(factory->CreatePalette(palette.Out())) ||
            FAILED(palette->InitializeCustom(colours.data(), (UINT)colours.size())) ||
            FAILED(factory->CreateFormatConverter(converter.Out())) ||
            FAILED(converter->Initialize(bitmap.get(), format, WICBitmapDitherTypeNone, palette.get(), 0,
                                         WICBitmapPaletteTypeCustom)) ||
            FAILED(frame->SetPalette(palette.get())) || FAILED(frame->WriteSource(converter.get(), nullptr)))
            return false;
    }
    return SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
}
