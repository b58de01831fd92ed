/*
 * Loads picture files into a HostBitmap and writes a HostBitmap out as PNG, both through the
 * Windows Imaging Component. COM must be initialised on the calling thread, because each call
 * creates its own imaging factory. Reading decodes the first frame and converts it to 32 bits a
 * pixel, while writing packs each row down to 24 bits. Both work one row at a time from the top,
 * and any failing step ends the call with false.
 */
#include "PictureFiles.h"

#include <wincodec.h>

#include <vector>

namespace {

bool MakeFactory(ComRef<IWICImagingFactory>* factory) {
    return SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_IWICImagingFactory, factory->OutVoid()));
}

}  // namespace

bool ReadPictureFile(const std::wstring& path, HostBitmap* picture) {
    // Emptied before anything can fail, so that no earlier picture remains after a false result.
    picture->Reset();
    ComRef<IWICImagingFactory> factory;
    if (!MakeFactory(&factory)) return false;
    ComRef<IWICBitmapDecoder> decoder;
    if (FAILED(factory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ,
                                                  WICDecodeMetadataCacheOnDemand, decoder.Out()))) {
        return false;
    }
    ComRef<IWICBitmapFrameDecode> frame;
    if (FAILED(decoder->GetFrame(0, frame.Out()))) return false;
    UINT width = 0, height = 0;
    if (FAILED(frame->GetSize(&width, &height))) return false;
    // Checked while the sizes are still unsigned, so that the casts to int below cannot change
    // them. The limit on the area is left to Create.
    if (width == 0 || height == 0 || width > HostBitmap::kMaxSide || height > HostBitmap::kMaxSide) return false;
    // Premultiplied pixels are the colours blended over black.
    ComRef<IWICFormatConverter> converter;
    if (FAILED(factory->CreateFormatConverter(converter.Out())) ||
        FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr,
                                     0.0, WICBitmapPaletteTypeCustom))) {
        return false;
    }
    if (!picture->Create(static_cast<int>(width), static_cast<int>(height))) return false;
    // The converter hands rows top-down; ours are bottom-up, so row by row.
    const UINT stride = width * 4;
    for (UINT y = 0; y < height; y++) {
        // A rectangle one row high makes the converter write exactly one stride into the row's
        // storage. The stride has no padding, as rows of 32-bit pixels are already aligned to 4
        // bytes.
        WICRect row = {0, static_cast<INT>(y), static_cast<INT>(width), 1};
        if (FAILED(converter->CopyPixels(&row, stride, stride, reinterpret_cast<BYTE*>(picture->Row(y))))) {
            // Drops the rows copied so far, so the caller never gets half a picture.
            picture->Reset();
            return false;
        }
    }
    return true;
}

bool WritePngFile(const std::wstring& path, const HostBitmap& picture) {
    if (picture.empty()) return false;
    ComRef<IWICImagingFactory> factory;
    if (!MakeFactory(&factory)) return false;
    ComRef<IWICStream> stream;
    if (FAILED(factory->CreateStream(stream.Out())) ||
        FAILED(stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE))) {
        return false;
    }
    ComRef<IWICBitmapEncoder> encoder;
    if (FAILED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.Out())) ||
        FAILED(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache))) {
        return false;
    }
    ComRef<IWICBitmapFrameEncode> frame;
    ComRef<IPropertyBag2> properties;
    // The frame has to be initialised before its size and pixel format can be set.
    if (FAILED(encoder->CreateNewFrame(frame.Out(), properties.Out())) ||
        FAILED(frame->Initialize(properties.get()))) {
        return false;
    }
    const UINT width = static_cast<UINT>(picture.width());
    const UINT height = static_cast<UINT>(picture.height());
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    // SetPixelFormat replaces the format with the nearest one the encoder supports. The rows below
    // are packed as blue, green, red, so any other answer has to end the call.
    if (FAILED(frame->SetSize(width, height)) || FAILED(frame->SetPixelFormat(&format)) ||
        !IsEqualGUID(format, GUID_WICPixelFormat24bppBGR)) {
        return false;
    }
    const UINT stride = width * 3;
    std::vector<BYTE> row(stride);
    for (UINT y = 0; y < height; y++) {
        const uint32_t* source = picture.Row(static_cast<int>(y));
        for (UINT x = 0; x < width; x++) {
            // Blue is the lowest byte of a pixel, so 0x00112233 is stored as 0x33, 0x22, 0x11; the
            // unused top byte is dropped.
            row[x * 3 + 0] = static_cast<BYTE>(source[x]);
            row[x * 3 + 1] = static_cast<BYTE>(source[x] >> 8);
            row[x * 3 + 2] = static_cast<BYTE>(source[x] >> 16);
        }
        // Each call appends after the rows already written, so the rows must come in order from
        // the top.
        if (FAILED(frame->WritePixels(1, stride, stride, row.data()))) return false;
    }
    // The frame must be committed before the encoder, which then completes the file; the && keeps
    // that order and skips the second commit if the first fails.
    return SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
}
