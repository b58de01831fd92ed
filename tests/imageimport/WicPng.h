// The Windows Imaging Component as a second PNG decoder for the tests and
// the benchmark: decodes a file's bytes to top-down 32-bit BGRA, and encodes
// 32-bit BGRA or 24-bit BGR pixels to PNG.
#pragma once

#include "Handles.h"

#include <windows.h>
#include <wincodec.h>
#include <stdint.h>

#include <vector>

// COM for the life of the object, on this thread.
class ComScope {
  public:
    ComScope() : ok_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComScope() {
        if (ok_) CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

  private:
    bool ok_;
};

class WicPng {
  public:
    WicPng() {
        CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                         factory_.OutVoid());
    }
    bool ok() const { return (bool)factory_; }

    // The decoder, ready on the first frame of the bytes (which must outlive it).
    bool OpenFrame(const std::vector<uint8_t>& bytes, ComRef<IWICBitmapFrameDecode>& frame) const {
        ComRef<IWICStream> stream;
        ComRef<IWICBitmapDecoder> decoder;
        if (!factory_ || FAILED(factory_->CreateStream(stream.Out())) ||
            FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()), (DWORD)bytes.size())) ||
            FAILED(factory_->CreateDecoder(GUID_ContainerFormatPng, nullptr, decoder.Out())) ||
            FAILED(decoder->Initialize(stream.get(), WICDecodeMetadataCacheOnDemand)))
            return false;
        return SUCCEEDED(decoder->GetFrame(0, frame.Out()));
    }

    // Decodes to top-down rows of 4 bytes per pixel (blue, green, red, alpha),
    // through the component's own format converter. `format` receives the
    // pixel format the decoder gave before conversion.
    bool DecodeBgra(const std::vector<uint8_t>& bytes, uint32_t* width, uint32_t* height,
                    std::vector<uint8_t>& bgra, WICPixelFormatGUID* format = nullptr) const {
        ComRef<IWICBitmapFrameDecode> frame;
        if (!OpenFrame(bytes, frame)) return false;
        UINT w = 0, h = 0;
        if (FAILED(frame->GetSize(&w, &h))) return false;
        if (format && FAILED(frame->GetPixelFormat(format))) return false;
        ComRef<IWICFormatConverter> converter;
        if (FAILED(factory_->CreateFormatConverter(converter.Out())) ||
            FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone,
                                         nullptr, 0, WICBitmapPaletteTypeCustom)))
            return false;
        bgra.resize((size_t)w * h * 4);
        if (FAILED(converter->CopyPixels(nullptr, w * 4, (UINT)bgra.size(), bgra.data()))) return false;
        *width = w;
        *height = h;
        return true;
    }

    // Encodes top-down pixels of the given format (32bppBGRA or 24bppBGR,
    // rows of `stride` bytes) as a PNG file.
    bool Encode(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t stride,
                WICPixelFormatGUID format, std::vector<uint8_t>& png) const {
        ComRef<IStream> stream;
        if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.Out()))) return false;
        ComRef<IWICBitmapEncoder> encoder;
        ComRef<IWICBitmapFrameEncode> frame;
        ComRef<IPropertyBag2> options;
        WICPixelFormatGUID given = format;
        if (!factory_ || FAILED(factory_->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.Out())) ||
            FAILED(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache)) ||
            FAILED(encoder->CreateNewFrame(frame.Out(), options.Out())) ||
            FAILED(frame->Initialize(options.get())) || FAILED(frame->SetSize(width, height)) ||
            FAILED(frame->SetPixelFormat(&given)) || !IsEqualGUID(given, format) ||
            FAILED(frame->WritePixels(height, stride, stride * height, const_cast<BYTE*>(pixels))) ||
            FAILED(frame->Commit()) || FAILED(encoder->Commit()))
            return false;
        HGLOBAL memory = nullptr;
        if (FAILED(GetHGlobalFromStream(stream.get(), &memory))) return false;
        STATSTG stat = {};
        if (FAILED(stream->Stat(&stat, STATFLAG_NONAME))) return false;
        const uint8_t* data = static_cast<const uint8_t*>(GlobalLock(memory));
        if (!data) return false;
        png.assign(data, data + stat.cbSize.QuadPart);
        GlobalUnlock(memory);
        return true;
    }

    IWICImagingFactory* factory() const { return factory_.get(); }

  private:
    ComRef<IWICImagingFactory> factory_;
};
